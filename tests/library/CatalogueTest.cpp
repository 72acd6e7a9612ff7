#include "platform/document/DocumentController.h"
#include "platform/document/Storage.h"
#include "platform/kernel/Trace.h"
#include "tests/support/CommandCatalogue.h"
#include "tests/support/MixedDocument.h"

#include <gmock/gmock.h>

namespace {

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
