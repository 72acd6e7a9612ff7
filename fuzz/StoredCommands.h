#pragma once

#include "platform/document/DocumentController.h"
#include "platform/kernel/Stream.h"

/// Hostile stored commands against the mixed document, for the fuzzer and for the test that replays its seeds.
namespace Fuzzing {

/// An input starts with one byte that chooses the current spread, one that chooses the selected node and one that
/// chooses a preview to be live when the command comes: 0 for none, else a command of the catalogue. The stream of the
/// command follows.
inline constexpr std::size_t PreambleSize = 3;

/// A new copy of the document whose objects the inputs name.
Kernel::Counted<DocumentController> OpenMixedDocument();

/// Loads the input into a new mixed document and takes it through the queue: Do, Undo, Redo, Teardown and Save.
/// Returns whether it ran. Throws when a refused input has changed the document or taken back its preview, or the
/// result cannot be read back.
bool RunStoredCommand(Kernel::ByteSpan input);

/// Inputs for every command class, the platform's too: as constructed, after Do and after Undo.
std::vector<Kernel::Bytes> MakeSeeds();

} // namespace Fuzzing
