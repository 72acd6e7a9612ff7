#pragma once

#include "commands/shapes/DivideInputs.h"

namespace Commands {

/// A new node, and the sibling after which it belongs: its source, or the previous piece of the same input.
struct DividePiece
{
    Kernel::Counted<Node> node;
    Kernel::Counted<Node> anchor;
};

/// Divides the inputs and makes a node of every piece, without changing the document. Nothing when the division fails;
/// no pieces when there are no inputs.
std::optional<std::vector<DividePiece>> BuildResults(DivideInputs const& collected, bool retainAll,
                                                     GraphMaker const& graphs);

} // namespace Commands
