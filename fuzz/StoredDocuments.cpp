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
    while (queue.Undo())
        RequireStructure(*controller, "Undo");
    while (queue.Redo())
        RequireStructure(*controller, "Redo");

    auto const saved = SaveDocumentAndHistory(*controller);
    auto const reopened = Reopen(saved);
    RequireStructure(*reopened, "reopening");
    if (SaveDocumentAndHistory(*reopened) != saved)
        throw std::logic_error("A reopened document saves other bytes");
    return true;
}

} // namespace Fuzzing
