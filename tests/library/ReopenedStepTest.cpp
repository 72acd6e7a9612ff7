#include "platform/document/DocumentController.h"
#include "platform/document/history/Storage.h"
#include "platform/kernel/Trace.h"
#include "tests/support/CommandCatalogue.h"
#include "tests/support/LifeCycle.h"
#include "tests/support/MixedDocument.h"

#include <gtest/gtest.h>

// A step that a user undoes after reopening the document must tell the application what it tells it in the session
// that made it, and mark the document changed alike: what it answers must rest on what it saved.

namespace {

TEST(Catalogue, AReopenedStepUndoesAndRedoesWithTheNewsAndChangeOfTheSessionThatMadeIt)
{
    Kernel::TraceSession const quiet([](std::string_view) {});
    Testing::CatalogueBackendSession const backend;
    Testing::Random random;
    std::size_t compared = 0;
    for (auto const& maker : Testing::GetCommandCatalogue()) {
        for (int round = 0; round < 3; ++round) {
            auto const controller = Testing::MakeMixedDocument();
            auto const command = maker.Make(*controller, random);
            if (!command || controller->GetQueue().Execute(command) != CommandQueue::Outcome::Stacked)
                continue;
            auto const saved = SaveDocumentAndHistory(*controller);
            auto const here = ReplayLastStep(*controller);
            auto const reopened = OpenDocument(saved);
            ASSERT_EQ(reopened->GetQueue().GetUndoCount(), 1u) << maker.type->GetName();
            EXPECT_EQ(ReplayLastStep(*reopened), here) << maker.type->GetName();
            ++compared;
        }
    }
    EXPECT_GT(compared, Testing::GetCommandCatalogue().size());
}

} // namespace
