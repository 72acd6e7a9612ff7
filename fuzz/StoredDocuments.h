#pragma once

#include "platform/document/DocumentController.h"
#include "platform/document/Node.h"
#include "platform/kernel/Stream.h"

/// Hostile saved documents with their histories, for the fuzzer and for the tests that replay its inputs.
namespace Fuzzing {

/// Opens the input as a saved document, undoes every entry of its history, redoes every entry, saves, reopens and
/// saves again. Returns whether it opened. Throws std::logic_error when the structure of the document breaks after a
/// step, when a save cannot be reopened, or when a reopened save gives other bytes.
bool RunStoredDocument(Kernel::ByteSpan input);

/// Groups nested outside the document, as many levels as the tree takes: the outermost and the innermost.
std::pair<Kernel::Counted<Node>, Node*> MakeNestedGroups(int levels);

/// Saved documents whose trees or chains of index topics reach the depth limit, or whose Redo would pass it.
std::vector<Kernel::Bytes> MakeDeepDocuments();

/// Saved documents of stories of many paragraphs, runs and distinct codes, and of one story that several texts show.
std::vector<Kernel::Bytes> MakeStoryDocuments();

/// A saved document of many values whose streams have one length, which the writer tells apart by their bytes.
Kernel::Bytes SaveValuesOfOneLength();

/// A history, saved undone, of `commands` additions of a chain of `levels` nested groups, each inside the previous
/// chain. The last is done while the one before it is undone, as a version without the limit would have done it.
Kernel::Bytes SaveNestedAdditions(int commands, int levels);

/// Throws std::logic_error, naming the step, when the document breaks the structural check.
void RequireStructure(DocumentController const& controller, char const* step);

} // namespace Fuzzing
