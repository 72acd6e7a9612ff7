#pragma once

#include "commands/shapes/DivideClipper.h"
#include "platform/document/TextNode.h"
#include "platform/document/interfaces/ObjectStyle.h"

namespace Commands {

/// Where an input came from, and how its pieces are to look.
struct DivideSourceRecord
{
    Kernel::Counted<Node> source;
    ObjectStyle style;
};

/// The geometry of the shapes that are to be divided, from the bottom up.
struct DivideInputs
{
    std::vector<GraphInput> inputs;
    std::vector<DivideSourceRecord> sources; ///< One for each input.
    bool noFilledShape = true;               ///< Text does not count as a shape.

    void Add(GraphInput input, DivideSourceRecord source);
    /// Adds nothing for a shape that has no outline or is clipped away.
    void AddShape(CurvesNode& shape, GraphMaker const& graphs);
    /// The frame, if it is painted, and then each run of glyphs.
    void AddText(TextNode& text);
};

} // namespace Commands
