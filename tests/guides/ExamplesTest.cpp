// The examples of the guides, which the build writes out of the pages. They are not the library's classes, so they
// register here, with the rows that the guides add to its table, and their makers are tried here too.

#include "commands/datamerge/MoveDataMergeFilterExampleCommand.h"
#include "commands/export/SortExportArticlesExampleCommand.h"
#include "commands/index/RetargetIndexMarksExampleCommand.h"
#include "commands/settings/SetDocumentResolutionExampleCommand.h"
#include "commands/settings/SquareArtboardsExampleCommand.h"
#include "commands/shapes/MoveToFrontExampleCommand.h"
#include "commands/shapes/RenameNodesExampleCommand.h"
#include "commands/text/ConvertToUpperCaseExampleCommand.h"
#include "framework/registration/Registration.h"
#include "platform/document/RasterNode.h"
#include "platform/kernel/Stream.h"
#include "platform/stock/RasterCommand.h"
#include "raster/effects/invertexample/RasterInvertExampleCommand.h"
#include "raster/effects/posteriseexample/RasterPosteriseExampleCommand.h"
#include "raster/effects/smoothexample/RasterSmoothExampleCommand.h"
#include "tests/support/CommandCatalogueDataMerge.h"
#include "tests/support/CommandCatalogueFamilies.h"
#include "tests/support/CommandCatalogueIndex.h"
#include "tests/support/KernelSyntax.h"
#include "tests/support/LifeCycle.h"
#include "tests/support/MixedDocument.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace Commands {
#include GUIDE_CLASS_ROWS
} // namespace Commands

namespace {

Testing::Makers GuideMakers()
{
    using namespace Commands;
    using namespace Testing;
    return {
#include GUIDE_SHAPES_MAKERS
#include GUIDE_TEXT_MAKERS
#include GUIDE_INDEX_MAKERS
#include GUIDE_DATAMERGE_MAKERS
#include GUIDE_EXPORT_MAKERS
#include GUIDE_SETTINGS_MAKERS
#include GUIDE_RASTER_MAKERS
    };
}

/// Every page whose name begins with "adding-".
std::string ReadGuides()
{
    std::string text;
    for (auto const& entry : std::filesystem::directory_iterator(DOCS_FOLDER)) {
        if (entry.path().filename().string().starts_with("adding-") && entry.path().extension() == ".md") {
            auto const bytes = Kernel::File::ReadAll(entry.path().string()).value();
            text.append(bytes.begin(), bytes.end());
        }
    }
    return text;
}

TEST(Guides, ShowTheLinesThatListTheirExamples)
{
    auto const guides = ReadGuides();
    for (auto const& maker : GuideMakers()) {
        auto const& type = *maker.type;
        auto const uid = Kernel::ToString(type.GetClassUID());
        auto const command = type.CreateObject();
        auto const& object = *command;
        auto const name = CommandCoverage::Instance().FindName(typeid(object));
        ASSERT_TRUE(type.GetParent());
        // The host applies every raster command but those that need a plug-in or a service, which no example does.
        bool const applied = CachedInterfaceCast<RasterCommand>(command);
        auto const host = uid + ' ' + std::to_string(type.GetVersion()) + ' ' + type.GetParent()->GetName() + ' ' +
                          name.value_or("-") + (applied ? " apply" : " -");
        EXPECT_THAT(guides, testing::HasSubstr("\n    " + host + '\n'));
        EXPECT_THAT(guides, testing::HasSubstr("\n    | `" + uid + "` | `" + type.GetName() + "` | "));
    }
}

/// A command of the library never takes an example's name or identifier, which would keep this program from loading.
TEST(Guides, NameTheirExamplesApartFromTheLibrarysCommands)
{
    for (auto const& maker : GuideMakers()) {
        EXPECT_TRUE(std::string_view(maker.type->GetName()).ends_with("ExampleCommand")) << maker.type->GetName();
        EXPECT_EQ(Kernel::ToString(maker.type->GetClassUID()).front(), 'x') << maker.type->GetName();
    }
    for (auto const& maker : Testing::GetCommandCatalogue()) {
        EXPECT_FALSE(std::string_view(maker.type->GetName()).ends_with("ExampleCommand")) << maker.type->GetName();
        EXPECT_NE(Kernel::ToString(maker.type->GetClassUID()).front(), 'x') << maker.type->GetName();
    }
}

TEST(Guides, TheirExamplesLiveTheirLifeCycleInARandomHistory)
{
    Testing::Random random;
    for (auto const& maker : GuideMakers()) {
        SCOPED_TRACE(maker.type->GetName());
        auto const controller = Testing::MakeMixedDocument();
        auto const command = maker.Make(*controller, random);
        ASSERT_TRUE(command) << maker.type->GetName();
        // The reading order is stacked also when it is sorted already, as it is here: its articles have no names.
        bool const changes = maker.type != Commands::SortExportArticlesExampleCommand::GetTypeClassProperties();
        CheckLifeCycle(*controller, command, {.changes = changes});
    }
}

/// The library's effects have theirs checked by the kernel text tests, from the class registry; these are not in it.
TEST(Guides, TheKernelTextsOfTheirEffectsCompileInTheLanguageOfStructures)
{
    auto const checker = std::make_shared<Testing::SyntaxChecker>();
    for (auto const& maker : GuideMakers()) {
        auto const object = maker.type->CreateObject();
        if (!dynamic_cast<RasterCommand*>(object.Get()))
            continue;
        auto const controller = DocumentController::Create({0, 0, 100, 100});
        // The smoothing example runs on the CPU alone, so it hands the device nothing.
        bool const hasKernel = maker.type != Commands::RasterSmoothExampleCommand::GetTypeClassProperties();
        EXPECT_EQ(Testing::CheckKernelTextsInEveryFormat(*controller, *maker.type, checker) > 0, hasKernel)
            << maker.type->GetName();
    }
}

} // namespace
