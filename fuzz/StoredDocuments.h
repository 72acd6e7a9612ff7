#pragma once

#include "platform/document/DocumentController.h"
#include "platform/kernel/Stream.h"

/// Hostile saved documents with their histories, for the fuzzer and for the tests that replay its inputs.
namespace Fuzzing {

/// Opens the input as a saved document, undoes every entry of its history, redoes every entry, saves, reopens and
/// saves again. Returns whether it opened. Throws std::logic_error when the structure of the document breaks after a
/// step, when a save cannot be reopened, or when a reopened save gives other bytes.
bool RunStoredDocument(Kernel::ByteSpan input);

/// Throws std::logic_error, naming the step, when the document breaks the structural check.
void RequireStructure(DocumentController const& controller, char const* step);

} // namespace Fuzzing
