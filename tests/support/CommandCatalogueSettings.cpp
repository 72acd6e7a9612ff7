/*
 * Gives the entries for the commands on page settings, artboards, line styles and scaling, with
 * helpers that build random line styles, property masks and artboard changes. Commands that act on
 * the current selection get it made before their arguments are drawn, and others take the
 * selection as an argument. Two makers return finished commands, because their choices do not fit
 * one fixed tuple of arguments.
 */
#include "commands/settings/AddPressureProfileCommand.h"
#include "commands/settings/AddViewPointCommand.h"
#include "commands/settings/AssistantExportSetupCommand.h"
#include "commands/settings/PageManagementCommands.h"
#include "commands/settings/SetArtboardPropertiesCommand.h"
#include "commands/settings/SetFillScaleWithObjectCommands.h"
#include "commands/settings/SetGuidesFillCommand.h"
#include "commands/settings/SetLineDescriptorCommand.h"
#include "commands/settings/SetReflowPagesSettingCommand.h"
#include "commands/settings/SetScaleLineStyleCommand.h"
#include "commands/settings/SetScaleOverrideFlagsCommand.h"
#include "platform/document/ArtboardNode.h"
#include "tests/support/CommandCatalogueFamilies.h"

namespace Testing {
namespace {

using namespace Commands;

// The content type is narrowed one time in four, and the third value is true three times in four,
// so most commands get the common options. The braces fix the order of the four draws.
LineCommandOptions ChooseLineOptions(Chooser& c)
{
    return {c.OneIn(4) ? c.UpTo(ContentType::Text) : ContentType::Any, c.Flag(), !c.OneIn(4),
            c.UpTo(LineCommandDefaultsMode::Update)};
}

Counted<Renderer::LineStyleDescriptor> MakeRandomLine(Chooser& c)
{
    using namespace Renderer;
    auto const style = MakeCounted<LineStyle>(c.Length() / 10);
    style->SetCap(c.UpTo(LineStyle::Cap::Square));
    // Round brackets, so the first number is a count: 2 gives the pattern {3, 3} and 0 gives an
    // empty one.
    style->SetDashPattern(std::vector<double>(c.Between(0, 2), 3));
    // One descriptor in eight has no style. The style is built either way, so its draws are used
    // up in both cases.
    auto const line = MakeCounted<LineStyleDescriptor>(c.OneIn(8) ? nullptr : style);
    line->SetAlignment(c.UpTo(LineStyleDescriptor::StrokeAlignment::Outside));
    line->SetDrawBehindFill(c.Flag());
    line->SetScaleWithObject(c.Flag());
    if (c.Flag())
        line->SetFrontArrowHead(MakeCounted<LineStyleArrowHead>(LineStyleArrowHead::Shape::Bar, c.Between(1, 3)));
    if (c.Flag())
        line->SetPressureProfile(MakeCounted<Geometry::CurveDbl>());
    return line;
}

// A text range one time in three, provided the document has a text node, and a selection of nodes
// otherwise. The draw comes first, so the nodes are searched only when it succeeds.
Counted<Selection const> SelectLines(Chooser& c)
{
    return c.OneIn(3) && !c.FindNodes<TextNode>().empty() ? c.SelectText() : c.Select();
}

int ChooseLineMask(Chooser& c)
{
    using namespace Renderer::LineProperty;
    // If Pressure is a single bit, say 8, the upper bound is 2 * 8 - 1 = 15, which is that bit and
    // all below it. Starting at 1 leaves out the empty mask.
    return c.OneOf<int>({Everything, Weight, Weight | DrawBehindFill, c.Between(1, 2 * Pressure - 1)});
}

// The parts are optional and drawn one by one, so a command can come out with nothing set: 1/4
// times 2/3 to the fourth power, or about one in twenty.
Counted<SetArtboardPropertiesCommand> MakeArtboardChange(Chooser& c)
{
    c.Select<ArtboardNode>();
    auto const command = MakeCounted<SetArtboardPropertiesCommand>();
    if (!c.OneIn(4)) {
        command->SetDimensions({c.Length() + 5, c.Length() + 5});
        // Stretch has a branch of its own, so it comes up more often than an even draw among the
        // anchor types would give.
        command->SetAnchorType(c.Flag() ? SpatialAnchor::Stretch : c.UpTo(SpatialAnchor::None));
    }
    if (c.OneIn(3))
        command->SetMargins({c.Length(), 1, 2, 3});
    if (c.OneIn(3))
        command->SetUseMargins(c.Flag());
    if (c.OneIn(3))
        command->SetMarginFill(c.Fill());
    if (c.OneIn(3))
        command->SetDrawingScale(true, MakeCounted<DrawingScale>(c.Length()));
    return command;
}

} // namespace

Makers SettingsMakers()
{
    auto const flag = [](Chooser& c) { return std::tuple{c.Flag()}; };
    auto const flagAndShapes = [](Chooser& c) { return std::tuple{c.Flag(), c.Select<CurvesNode>()}; };
    return {
        Maker<AddPressureProfileCommand>([](Chooser&) { return std::tuple{MakeCounted<Geometry::CurveDbl>()}; }),
        Maker<AddViewPointCommand>([](Chooser& c) {
            return std::tuple{ViewPointData{c.Name(), {c.Length(), 0}}};
        }),
        Maker<AssistantExportSetupCommand>([](Chooser&) { return std::tuple{}; }),
        Maker<SetAnchorPagesSettingCommand>(flag),
        Maker<SetArtboardPropertiesCommand>(MakeArtboardChange),
        Maker<SetBrushFillScaleWithObjectCommand>(flagAndShapes),
        Maker<SetGuidesFillCommand>([](Chooser& c) { return std::tuple{c.Fill()}; }),
        Maker<SetLineDescriptorCommand>([](Chooser& c) {
            // Has to come before the return, as this command is not handed a selection and works
            // on the current one.
            SelectLines(c);
            return std::tuple{MakeRandomLine(c), ChooseLineMask(c), ChooseLineOptions(c)};
        }),
        Maker<SetMasterMigratePagesSettingCommand>(
            [](Chooser& c) { return std::tuple{c.UpTo(MasterMigrationStrategy::Discard)}; }),
        Maker<SetPenFillScaleWithObjectCommand>(flagAndShapes),
        Maker<SetReflowPagesSettingCommand>(flag),
        Maker<SetScaleLineStyleCommand>([](Chooser& c) {
            return std::tuple{c.Flag(), ChooseLineOptions(c), SelectLines(c)};
        }),
        Maker<SetScaleOverrideFlagsCommand>([](Chooser& c) {
            // The bool and the int go to different constructors, and a tuple has one fixed type
            // for each element, so the finished command is returned instead. The numbers 0 to 7
            // are the combinations of three bits.
            return c.Flag() ? MakeCounted<SetScaleOverrideFlagsCommand>(c.Flag())
                            : MakeCounted<SetScaleOverrideFlagsCommand>(c.Between(0, 7));
        }),
    };
}

} // namespace Testing
