#include "fuzz/StoredDocuments.h"

#include "platform/document/DocumentStructure.h"
#include "platform/document/Storage.h"
#include "platform/kernel/Trace.h"

namespace Fuzzing {
namespace {

Kernel::Counted<DocumentController> Reopen(Kernel::Bytes const& saved)
{
    try {
        return OpenDocument(saved);
    } catch (Kernel::LoadException const& failure) {
        throw std::logic_error(std::string("A saved document cannot be reopened: ") + failure.what());
    }
}

} // namespace

void RequireStructure(DocumentController const& controller, char const* step)
{
    if (auto const fault = FindStructuralFault(*controller.GetDocument()))
        throw std::logic_error(std::string("After ") + step + ": " + *fault);
}

bool RunStoredDocument(Kernel::ByteSpan input)
{
    Kernel::TraceSession const quiet([](std::string_view) {});
    Kernel::Counted<DocumentController> controller;
    try {
        controller = OpenDocument({input.begin(), input.end()});
    } catch (Kernel::LoadException const&) {
        return false;
    }
    RequireStructure(*controller, "opening");
    CommandQueue& queue = controller->GetQueue();
    // A finding names the entry whose step broke the document.
    auto const stepOf = [&](char const* step, std::size_t index) {
        return std::string(step) + " of " + queue.GetHistory().entries.at(index).command->GetDescription().ToString();
    };
    for (std::size_t done = queue.GetUndoCount(); done > 0 && queue.Undo(); --done)
        RequireStructure(*controller, stepOf("Undo", done - 1).c_str());
    for (std::size_t done = queue.GetUndoCount(); done < queue.GetHistory().entries.size() && queue.Redo(); ++done)
        RequireStructure(*controller, stepOf("Redo", done).c_str());

    auto const saved = SaveDocumentAndHistory(*controller);
    auto const reopened = Reopen(saved);
    RequireStructure(*reopened, "reopening");
    if (SaveDocumentAndHistory(*reopened) != saved)
        throw std::logic_error("A reopened document saves other bytes");
    return true;
}

} // namespace Fuzzing
