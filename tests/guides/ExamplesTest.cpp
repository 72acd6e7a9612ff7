// The examples of the guides, which the build writes out of the pages. They are not the library's classes, so they
// register here, with the rows that the guides add to its table, and their makers are tried here too.

#include "commands/datamerge/MoveDataMergeFilterCommand.h"
#include "commands/shapes/MoveToFrontCommand.h"
#include "commands/shapes/RenameNodesCommand.h"
#include "commands/text/ConvertToUpperCaseCommand.h"
#include "framework/registration/Registration.h"
#include "platform/document/RasterNode.h"
#include "platform/kernel/Stream.h"
#include "raster/effects/invert/RasterInvertCommand.h"
#include "raster/effects/posterise/RasterPosteriseCommand.h"
#include "tests/support/CommandCatalogueDataMerge.h"
#include "tests/support/CommandCatalogueFamilies.h"
#include "tests/support/KernelSyntax.h"
#include "tests/support/LifeCycle.h"
#include "tests/support/MixedDocument.h"

#include <gmock/gmock.h>

namespace Commands {
#include GUIDE_CLASS_ROWS
} // namespace Commands

namespace {

Testing::Makers GuideMakers()
{
    using namespace Commands;
    using namespace Testing;
    return {
#include GUIDE_SHAPE_MAKERS
#include GUIDE_TEXT_MAKERS
#include GUIDE_DATAMERGE_MAKERS
#include GUIDE_RASTER_MAKERS
    };
}

std::string ReadGuides()
{
    std::string text;
    for (char const* page : {"/adding-a-command.md", "/adding-an-effect.md"}) {
        auto const bytes = Kernel::File::ReadAll(DOCS_FOLDER + std::string(page)).value();
        text.append(bytes.begin(), bytes.end());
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
        auto const host = uid + ' ' + std::to_string(type.GetVersion()) + ' ' + type.GetParent()->GetName() + ' ' +
                          name.value_or("-");
        EXPECT_THAT(guides, testing::HasSubstr("\n    " + host + '\n'));
        EXPECT_THAT(guides, testing::HasSubstr("\n    | `" + uid + "` | `" + type.GetName() + "` | "));
    }
}

TEST(Guides, TheirExamplesLiveTheirLifeCycleInARandomHistory)
{
    Testing::Random random;
    for (auto const& maker : GuideMakers()) {
        auto const controller = Testing::MakeMixedDocument();
        auto const command = maker.Make(*controller, random);
        ASSERT_TRUE(command) << maker.type->GetName();
        CheckLifeCycle(*controller, command);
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
        EXPECT_GT(Testing::CheckKernelTextsInEveryFormat(*controller, *maker.type, checker), 0)
            << maker.type->GetName();
    }
}

} // namespace
