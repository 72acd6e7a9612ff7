#include "platform/document/DataMergeSource.h"
#include "platform/document/DataMergeWarningSink.h"
#include "platform/document/DocumentController.h"
#include "platform/document/Storage.h"
#include "platform/kernel/Trace.h"
#include "tests/support/CommandCatalogue.h"
#include "tests/support/CommandCatalogueChooser.h"
#include "tests/support/MixedDocument.h"

#include <gmock/gmock.h>

#include <climits>
#include <set>
#include <utility>

namespace {

TEST(Chooser, DrawsFromBothEndsOfARangeAndNothingFromAnEmptyOne)
{
    auto const controller = DocumentController::Create({0, 0, 10, 10});
    Testing::Random random;
    Testing::Chooser c(*controller, random);
    std::set<int> drawn;
    for (int each = 0; each < 100; ++each)
        drawn.insert(c.Between(-1, 1));
    EXPECT_EQ(drawn, (std::set<int>{-1, 0, 1}));
    EXPECT_EQ(c.Between(5, 5), 5);
    EXPECT_NE(c.Between(INT_MIN, INT_MAX), c.Between(INT_MIN, INT_MAX)); // every int, without an overflow
    for (auto const& [first, last] : {std::pair{0, -1}, std::pair{3, 0}, std::pair{INT_MAX, INT_MIN}})
        EXPECT_THROW(c.Between(first, last), Testing::Chooser::NothingToChoose) << first << ' ' << last;
}

TEST(Catalogue, MakesEveryClassOfTheLibraryWithoutChangingTheDocument)
{
    std::vector<std::string> registered;
    for (auto const* const type : Kernel::ClassProperties::GetAll()) {
        if (ToString(type->GetClassUID()).front() != '@')
            registered.emplace_back(type->GetName());
    }

    auto const controller = Testing::MakeMixedDocument();
    Testing::Random random;
    std::vector<std::string> made;
    for (auto const& maker : Testing::GetCommandCatalogue()) {
        auto const command = maker.Make(*controller, random);
        ASSERT_TRUE(command) << maker.type->GetName();
        EXPECT_EQ(command->GetObjectClassProperties(), maker.type);
        made.emplace_back(maker.type->GetName());
    }
    EXPECT_THAT(made, testing::UnorderedElementsAreArray(registered));
    EXPECT_TRUE(Kernel::SaveArchive(*controller->GetDocument()) ==
                Kernel::SaveArchive(*Testing::MakeMixedDocument()->GetDocument()));
}

/// Execute counts the levels of a command before it runs; what it builds for itself while it runs must stay within what
/// a stream allows beyond that, or a history that the commands make would not open again.
TEST(Catalogue, NoCommandBuildsMoreLevelsOfSubCommandsThanAStreamAllows)
{
    Kernel::TraceSession const quiet([](std::string_view) {});
    Testing::Random random;
    std::size_t measured = 0;
    for (auto const& maker : Testing::GetCommandCatalogue()) {
        for (int round = 0; round < 4; ++round) {
            auto const controller = Testing::MakeMixedDocument();
            auto const command = maker.Make(*controller, random);
            if (!command)
                continue; // MakesEveryClassOfTheLibraryWithoutChangingTheDocument names the maker
            controller->GetQueue().Execute(command);
            try {
                auto const stored = LoadCommand(*controller, SaveCommand(*controller, *command));
                EXPECT_LE(stored->CountCommandLevels(Kernel::MaxStoredCommandNesting),
                          1 + Kernel::MaxBuiltCommandLevels)
                    << maker.type->GetName();
                ++measured;
            } catch (Kernel::LoadException const&) {
                // A done command that names what it made itself is not valid in the document that holds it.
            }
        }
    }
    EXPECT_GT(measured, Testing::GetCommandCatalogue().size());
}

} // namespace

/// A step that leaves the history, done or taken back, changes nothing: it announces nothing of the document, and only
/// the data merge steps say again what their source shows and warns of.
TEST(Catalogue, NoStepAnnouncesAChangeWhenItLeavesTheHistory)
{
    Kernel::TraceSession const quiet([](std::string_view) {});
    Testing::CatalogueBackendSession const backend;
    Testing::Random random;
    std::size_t announcing = 0;
    for (auto const& maker : Testing::GetCommandCatalogue()) {
        for (bool const undone : {false, true}) {
            auto const controller = Testing::MakeMixedDocument();
            auto& queue = controller->GetQueue();
            auto const command = maker.Make(*controller, random);
            if (!command)
                continue; // MakesEveryClassOfTheLibraryWithoutChangingTheDocument names the maker
            queue.Execute(command);
            if (undone)
                queue.Undo();
            std::vector<std::string> heard;
            queue.SetListener([&](Kernel::NotificationList const& notifications) {
                for (auto const& notification : notifications) {
                    Kernel::Notification const& one = *notification;
                    if (!CachedInterfaceCast<DataMergeSourceNotification>(notification) &&
                        !CachedInterfaceCast<DataMergeWarningNotification>(notification))
                        heard.emplace_back(typeid(one).name());
                }
            });
            queue.ClearHistory();
            EXPECT_THAT(heard, testing::IsEmpty()) << maker.type->GetName() << (undone ? ", taken back," : "");
            announcing += command->AnnouncesTeardown() ? 1 : 0;
        }
    }
    EXPECT_GT(announcing, 0u);
}
