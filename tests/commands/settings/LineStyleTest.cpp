/*
 * Runs the line and fill commands on documents and checks the nodes, glyphs, notifications and
 * document defaults they leave behind. One fixture selects a shape whose transform triples its
 * line; the other holds a text frame whose glyphs carry lines of their own. A typical test selects
 * nodes, runs a command through Execute or CheckLifeCycle and reads the result back from the
 * document. CheckLifeCycle leaves the command done, so checks and a further Undo can follow it. A
 * mask of property bits decides what a command copies from the line it is given.
 */
#include "commands/settings/SetFillScaleWithObjectCommands.h"
#include "commands/settings/SetLineDescriptorCommand.h"
#include "commands/settings/SetScaleLineStyleCommand.h"
#include "platform/document/GroupNode.h"
#include "tests/support/TextTest.h"

using namespace Commands;
using namespace Renderer;

namespace {

// Given to both commands of a pair, so that a Stacked outcome comes from their masks or targets
// and not from merging being switched off.
constexpr LineCommandOptions Merging{.canMerge = true};

// Sets only weight, flag and dashes. No arrow heads are set, which the test of the head scale bit
// relies on.
Counted<LineStyleDescriptor> MakeLine(double weight, bool scaleWithObject = false, std::vector<double> dashes = {})
{
    auto const style = MakeCounted<LineStyle>(weight);
    style->SetDashPattern(std::move(dashes));
    auto line = MakeCounted<LineStyleDescriptor>(style);
    line->SetScaleWithObject(scaleWithObject);
    return line;
}

/// Differs from the fixture's line in everything but its type.
Counted<LineStyleDescriptor> MakeFancyLine()
{
    auto const style = MakeCounted<LineStyle>(7);
    style->SetBrush("ink");
    style->SetCap(LineStyle::Cap::Round);
    style->SetJoin(LineStyle::Join::Bevel);
    style->SetMitreLimit(9);
    style->SetDashPattern({5, 5});
    style->SetDashPhase(1);
    auto line = MakeCounted<LineStyleDescriptor>(style);
    line->SetAlignment(LineStyleDescriptor::StrokeAlignment::Outside);
    line->SetDrawBehindFill(true);
    line->SetFrontArrowHead(MakeCounted<LineStyleArrowHead>(LineStyleArrowHead::Shape::Circle, 2));
    line->SetBackArrowHead(MakeCounted<LineStyleArrowHead>(LineStyleArrowHead::Shape::Bar, 3));
    line->SetArrowHeadsWithinLine(true);
    line->SetPressureProfile(MakeCounted<Geometry::CurveDbl>());
    return line;
}

/// One character for each property of MakeFancyLine that the line has.
std::string ListFancyProperties(LineStyleDescriptor const& line)
{
    auto const& style = *line.GetLineStyle();
    // The order of this array is the order of letters in the result, so expected strings must
    // follow it: "cFB23", not "cF2B3". S is negated because the fancy line does not scale with its
    // object while the line it is compared with does. Both arrow heads are read without a null
    // check, so the line passed in must have them.
    std::pair<char, bool> const properties[] = {
        {'w', style.GetWeight() == 7},
        {'b', style.GetBrush() == "ink"},
        {'c', style.GetCap() == LineStyle::Cap::Round},
        {'j', style.GetJoin() == LineStyle::Join::Bevel},
        {'m', style.GetMitreLimit() == 9},
        {'d', style.GetDashPattern() == std::vector<double>{5, 5}},
        {'p', style.GetDashPhase() == 1},
        {'A', line.GetAlignment() == LineStyleDescriptor::StrokeAlignment::Outside},
        {'O', line.GetDrawBehindFill()},
        {'S', !line.GetScaleWithObject()},
        {'F', line.GetFrontArrowHead()->GetShape() == LineStyleArrowHead::Shape::Circle},
        {'B', line.GetBackArrowHead()->GetShape() == LineStyleArrowHead::Shape::Bar},
        {'W', line.GetArrowHeadsWithinLine()},
        {'2', line.GetFrontArrowHead()->GetScaleX() == 2},
        {'3', line.GetBackArrowHead()->GetScaleX() == 3},
        {'P', line.GetPressureProfile() != nullptr}};
    std::string list;
    for (auto const& [letter, present] : properties) {
        if (present)
            list += letter;
    }
    return list;
}

/// One selected shape, scaled by 3, whose dashed line of weight 2 scales with it.
class Lines : public DocumentTest
{
protected:
    Lines()
    {
        // The scale of 3 makes the weight of 2 appear as 6 on the spread, so a test can tell the
        // stored weight from the visible one.
        shape->SetTransform(Geometry::Transform::Scale(3, 3));
        shape->SetLineStyleDescriptor(MakeLine(2, true, {1, 2}));
        shape->SetPenFillDescriptor(MakeCounted<FillDescriptor>(Colour{}));
        Select({shape});
    }

    // Looks the descriptor up at each call, so it shows what the shape holds now, also after a
    // command or Undo has put another in its place.
    LineStyleDescriptor const& Line() const { return *shape->GetLineStyleDescriptor(); }

    Counted<ShapeNode> shape = AddRectangle(spread, "shape");
};

TEST_F(Lines, EachBitOfTheMaskSetsOnlyItsProperty)
{
    struct Case
    {
        int mask;
        char const* changed;
        char const* description;
    };
    auto const heads = "Set line arrow head properties";
    // Both 2 and 256 set the weight. The bit of an arrow head brings its scale along (4096 gives F
    // and 2), while 32768 sets the scale alone and keeps the shape. Bits of several kinds, such as
    // 8 + 4096 + 8192, fall back to the general description, and a mask of 0 stands for every
    // property, hence all sixteen letters.
    Case const cases[] = {{2, "w", "Set line weight"},
                          {4, "b", "Set line brush"},
                          {8, "c", "Set line cap style"},
                          {16, "j", "Set line join style"},
                          {32, "m", "Set line mitre limit"},
                          {64, "d", "Set line dash pattern"},
                          {128, "p", "Set line dash phase"},
                          {256, "w", "Set line weight"},
                          {512, "A", "Set line alignment"},
                          {1024, "O", "Set line draw order"},
                          {2048, "S", "Set line scale with object"},
                          {4096, "F2", heads},
                          {8192, "B3", heads},
                          {16384, "W", heads},
                          {32768, "2", heads},
                          {65536, "3", heads},
                          {131072, "P", "Set line pressure profile"},
                          {8 + 4096 + 8192, "cFB23", "Set linestyle"},
                          {0, "wbcjmdpAOSFBW23P", "Set linestyle"}};

    // Starts with none of the listed properties, so each letter found later was put there by the
    // command. The default arrow heads are needed because ListFancyProperties reads through them.
    auto const plain = MakeLine(2, true);
    plain->SetFrontArrowHead(MakeCounted<LineStyleArrowHead>());
    plain->SetBackArrowHead(MakeCounted<LineStyleArrowHead>());
    shape->SetLineStyleDescriptor(plain);
    // Without the fixture's scale of 3 no conversion can alter the weight of 7 that the letter w
    // stands for.
    shape->SetTransform({});
    for (auto const& [mask, changed, description] : cases) {
        SCOPED_TRACE(mask);
        auto const command = MakeCounted<SetLineDescriptorCommand>(MakeFancyLine(), mask);
        CheckLifeCycle(command);
        EXPECT_EQ(ListFancyProperties(Line()), changed);
        EXPECT_EQ(command->GetDescription().ToString(), description);
        // Brings back the plain line for the next case; otherwise the letters would pile up, with
        // "wb" in place of "b" in the second case.
        Undo();
    }
}

TEST_F(Lines, TheTypeRemovesTheLineAndMasksWithoutAPropertyChangeNothing)
{
    auto const before = Snapshot();
    // The fixture's line was given no arrow head whose scale could change, and 1 << 18 is the bit
    // just above the highest one in the table of masks, 131072. Both must leave the document as it
    // was and send no notification.
    for (int const mask : {LineProperty::FrontArrowHeadScale, 1 << 18}) {
        Execute<SetLineDescriptorCommand>(MakeLine(9), mask);
        EXPECT_TRUE(Snapshot() == before && notifications.empty()) << mask;
    }
    // A mask of 0 would replace the whole line, so it is the content type, with no text selected,
    // and then the null line that stop these two.
    Execute<SetLineDescriptorCommand>(MakeLine(9), 0, LineCommandOptions{ContentType::Text});
    Execute<SetLineDescriptorCommand>(nullptr, 0);
    EXPECT_TRUE(Snapshot() == before);

    // A newly constructed descriptor counts as no line, so copying its type alone takes the line
    // away.
    Execute<SetLineDescriptorCommand>(MakeCounted<LineStyleDescriptor>(), LineProperty::Type);
    EXPECT_TRUE(Line().IsLineStyleNone());
}

TEST_F(Lines, MergedCommandsUndoToTheFirstStateAndRedoTheLast)
{
    auto const before = Snapshot();
    int const mask = LineProperty::Weight | LineProperty::DrawBehindFill;
    Execute<SetLineDescriptorCommand>(MakeLine(4), mask, Merging);
    // One Undo must step back over both weights, 5 and 4, to the original 2, and Redo must lead
    // straight to 5.
    EXPECT_EQ(Execute<SetLineDescriptorCommand>(MakeLine(5), mask, Merging), Outcome::Merged);
    Undo();
    EXPECT_TRUE(Snapshot() == before);
    Redo();
    EXPECT_EQ(Line().GetWeight(), 5);
    // The given line has no dashes, but the mask leaves them out, so the shape keeps its own.
    EXPECT_THAT(Line().GetLineStyle()->GetDashPattern(), testing::ElementsAre(1, 2));
}

TEST_F(Lines, OtherMasksAndTheScaleFlagNeverMerge)
{
    Execute<SetLineDescriptorCommand>(MakeLine(4), LineProperty::Weight, Merging);
    EXPECT_EQ(Execute<SetLineDescriptorCommand>(MakeLine(4), LineProperty::Cap, Merging), Outcome::Stacked);
    // Here both commands of a pair have the same mask and may merge, yet they stack, because these
    // masks include the flag for scaling with the object.
    for (int const mask : {LineProperty::ScaleWithObject, LineProperty::Everything}) {
        Execute<SetLineDescriptorCommand>(MakeLine(4, false), mask, Merging);
        EXPECT_EQ(Execute<SetLineDescriptorCommand>(MakeLine(4, true), mask, Merging), Outcome::Stacked);
    }
}

TEST_F(Lines, AStoredCommandDoesNotBuildItsSubCommandsAgain)
{
    auto const command = MakeCounted<SetLineDescriptorCommand>(MakeLine(4), LineProperty::Weight);
    // Prepares the command before it is saved, so the stored form already holds its sub-commands
    // when Execute prepares the loaded copy once more.
    command->PostDequeueWithMutableController(controller);
    Execute(LoadCommand(*controller, SaveCommand(*controller, *command)));
    EXPECT_EQ(Line().GetWeight(), 4);
    // Setting the weight to 4 twice would look the same on the shape, so the exact list of
    // notifications is the check for doubled work.
    EXPECT_EQ(NotificationNames(), (Strings{"NodesAttributesChanged", "InvalidateDocument"}));
}

TEST_F(Lines, ACloneWorksOnTheGroupSelectedWhenItRuns)
{
    LineCommandOptions const options{.useTransforms = true, .defaultsMode = LineCommandDefaultsMode::Update};
    auto const command =
        MakeCounted<SetLineDescriptorCommand>(MakeLine(12), LineProperty::Weight, options, Select({shape}));
    // Selecting something else after the command was built shows that its clone drops the stored
    // selection: inner changes and shape keeps its weight of 2.
    auto const group = AddGroup(spread, "group", Geometry::Transform::Scale(2, 8));
    auto const inner = AddRectangle(group, "inner");
    inner->SetLineStyleDescriptor(MakeLine(1, true));
    Select({group, inner});

    CheckLifeCycle(command->Clone());
    // The group scales by 2 and 8, which counts as the square root of 16, so 12 / 4 = 3. Inner is
    // reached both by itself and through its group, but the division happens once.
    EXPECT_EQ(inner->GetLineStyleDescriptor()->GetWeight(), 3);
    EXPECT_EQ(Line().GetWeight(), 2);
    EXPECT_TRUE(controller->GetDocumentDefaults()->GetLineStyleDescriptor());
}

TEST_F(Lines, TheDefaultsModeSetsTheLineOfTheNextNewDocument)
{
    LineCommandOptions const update{.defaultsMode = LineCommandDefaultsMode::Update};
    // Created before the defaults change, to show at the end that an existing document is not
    // affected by them.
    auto const before = DocumentController::Create({0, 0, 10, 10});
    // A mask names the properties that change, in the defaults as on the nodes: a weight alone leaves no line.
    Execute<SetLineDescriptorCommand>(MakeLine(5), LineProperty::Weight, update);
    auto const* line =
        DocumentController::Create({0, 0, 10, 10})->GetDocumentDefaults()->GetLineStyleDescriptor().Get();
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->IsLineStyleNone());

    // Only the type is copied, so the line appears with the weight of 5 left by the previous
    // command and the 9 is ignored, in the defaults and on the shape alike.
    Execute<SetLineDescriptorCommand>(MakeLine(9), LineProperty::Type, update);
    auto const next = DocumentController::Create({0, 0, 10, 10});
    line = next->GetDocumentDefaults()->GetLineStyleDescriptor().Get();
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->IsLineStyleNone());
    EXPECT_EQ(line->GetWeight(), 5);
    EXPECT_EQ(Line().GetWeight(), 5);
    EXPECT_EQ(before->GetDocumentDefaults()->GetLineStyleDescriptor(), nullptr);

    // Without the update mode the shape gets 7 but new documents still start with 5.
    Execute<SetLineDescriptorCommand>(MakeLine(7), LineProperty::Weight);
    EXPECT_EQ(DocumentController::Create({0, 0, 10, 10})->GetDocumentDefaults()->GetLineStyleDescriptor()->GetWeight(),
              5);
}

TEST_F(Lines, SwitchingScalingKeepsTheLook)
{
    auto const box = shape->GetSpreadVisibleBox();
    // Turning the flag off has to store the visible weight, 2 * 3 = 6, or the line would shrink on
    // the spread.
    CheckLifeCycle(MakeCounted<SetScaleLineStyleCommand>(false));
    EXPECT_EQ(Line().GetWeight(), 6);
    EXPECT_EQ(shape->GetSpreadVisibleBox(), box);
    // A repeat must not multiply again, which would give 18. Turning the flag on divides by the
    // same factor, 6 / 3 = 2.
    Execute<SetScaleLineStyleCommand>(false);
    EXPECT_EQ(Line().GetWeight(), 6);
    Execute<SetScaleLineStyleCommand>(true);
    EXPECT_EQ(Line().GetWeight(), 2);

    // With a scale of 0 the conversion would lead to a weight of 0 or a division by zero, so the
    // weight stays at 2 and only the flag changes.
    shape->SetTransform(Geometry::Transform::Scale(0, 1));
    for (bool const scale : {false, true}) {
        Execute<SetScaleLineStyleCommand>(scale);
        EXPECT_EQ(Line().GetWeight(), 2);
        EXPECT_EQ(Line().GetScaleWithObject(), scale);
    }
}

TEST_F(Lines, TheVisibleBoxHoldsMitresAndArrowHeads)
{
    EXPECT_EQ(shape->GetSpreadVisibleBox().left, -12); // half of the longest mitre: 4 weights of 6
    shape->SetLineStyleDescriptor(MakeFancyLine());
    // The fancy line does not scale with its object, so its weight stays 7; the 3 is the scale of
    // the back arrow head, the larger of the two.
    EXPECT_EQ(shape->GetSpreadVisibleBox().left, -7 * 3 * LineStyleArrowHead::Reach);
}

TEST_F(Lines, FillScalingRestoresEachFlagAndSkipsAbsentFills)
{
    auto const fixed = AddRectangle(spread, "fixed");
    auto const scaling = AddRectangle(spread, "scaling");
    // The two brush fills start with different flags, so Undo has to restore each one separately;
    // a single stored value would get one of them wrong.
    fixed->SetBrushFillDescriptor(FillDescriptor(Colour{}).CloneWithNewScaleWithObject(false));
    scaling->SetBrushFillDescriptor(MakeCounted<FillDescriptor>(Colour{}));
    EXPECT_FALSE(SetBrushFillScaleWithObjectCommand::CanApplyTo(Select({AddGroup(spread, "group")})));
    // This Select also sets the targets of the commands below. The shape has a pen fill but no
    // brush fill, so the brush command has to pass over it.
    EXPECT_TRUE(SetPenFillScaleWithObjectCommand::CanApplyTo(Select({fixed, shape, scaling})));

    CheckLifeCycle(MakeCounted<SetBrushFillScaleWithObjectCommand>(false));
    EXPECT_FALSE(scaling->GetBrushFillDescriptor()->GetScaleWithObject());
    EXPECT_TRUE(shape->GetPenFillDescriptor()->GetScaleWithObject());
    EXPECT_EQ(NotificationNames(), Strings{"NodesAttributesChanged"});
    CheckLifeCycle(MakeCounted<SetPenFillScaleWithObjectCommand>(false));
    EXPECT_FALSE(shape->GetPenFillDescriptor()->GetScaleWithObject());

    auto const before = Snapshot();
    // The command is loaded with no fields at all and undone without having been done, so it has
    // no flags to restore.
    LoadWithFields(SetBrushFillScaleWithObjectCommand::GetTypeClassProperties(), [](auto&) {})->Undo();
    EXPECT_TRUE(Snapshot() == before);
}

/// A frame that is scaled by 3, in a group.
class TextLines : public TextTest
{
protected:
    TextLines() { text->SetTransform(Geometry::Transform::Scale(3, 3)); }

    /// One digit for each glyph.
    std::string Weights() const
    {
        // Fractions are cut off, and a weight of 10 or more would take two digits and shift the
        // rest, so the tests keep to small whole weights.
        std::string weights;
        for (std::size_t i = 0; i < text->GetStory().GetLength(); ++i)
            weights += std::to_string(static_cast<int>(text->GetStory().GetGlyphAtts(i)->GetLineWeight()));
        return weights;
    }

    // Must be declared before text, whose initialiser adds the frame to this group.
    Counted<GroupNode> group = AddGroup(spread, "group");
    Counted<FrameTextNode> text = Add(group, MakeCounted<FrameTextNode>(Kernel::RectT<double>{0, 0, 500, 200}));
};

TEST_F(TextLines, SelectedGlyphsGetTheLineUnlessTheFrameIsAskedFor)
{
    text->SetText(Story::GlyphString("abcdef"));
    // The end of a range is exclusive: {1, 3} takes b and c, {5, 6} takes f.
    SelectRanges(text, {{1, 3}, {5, 6}});
    // Sets the flag first. The next command's line has it off, but its mask leaves the flag out,
    // so the glyphs still scale with the frame when scaling is switched off below.
    CheckLifeCycle(MakeCounted<SetLineDescriptorCommand>(MakeLine(2, true), LineProperty::ScaleWithObject));
    int const mask = LineProperty::Type | LineProperty::Weight;
    CheckLifeCycle(MakeCounted<SetLineDescriptorCommand>(MakeLine(2), mask));
    EXPECT_EQ(Weights(), "022002");
    EXPECT_THAT(NotificationNames(), testing::Contains("StoryChanged"));
    EXPECT_FALSE(text->GetLineStyleDescriptor());

    Select({group, text});
    // The content type directs the command to the glyphs although whole nodes are selected. Their
    // weight becomes 2 * 3 = 6, and glyphs without a line stay at 0.
    CheckLifeCycle(MakeCounted<SetScaleLineStyleCommand>(false, LineCommandOptions{ContentType::Text}));
    EXPECT_EQ(Weights(), "066006");
    CheckLifeCycle(MakeCounted<SetLineDescriptorCommand>(MakeLine(4), mask, LineCommandOptions{ContentType::Shape}));
    EXPECT_EQ(Weights(), "066006");
    EXPECT_EQ(text->GetLineStyleDescriptor()->GetWeight(), 4);
}

TEST_F(TextLines, OnlyCommandsOnTheSameGlyphsMerge)
{
    text->SetText(Story::GlyphString("abcd"));
    int const mask = LineProperty::Type | LineProperty::Weight | LineProperty::Alignment;
    SelectRanges(text, {{0, 2}});
    Execute<SetLineDescriptorCommand>(MakeLine(1), mask, Merging);
    SelectRanges(text, {{1, 3}});
    // Taken after the first command, since the merged pair must undo to "1100" and not to text
    // without lines.
    auto const before = Snapshot();
    EXPECT_EQ(Execute<SetLineDescriptorCommand>(MakeLine(2), mask, Merging), Outcome::Stacked);
    // Mask and glyphs now both match the previous command. The second glyph ends at 3 while the
    // first keeps its 1.
    EXPECT_EQ(Execute<SetLineDescriptorCommand>(MakeLine(3), mask, Merging), Outcome::Merged);
    Undo();
    EXPECT_TRUE(Snapshot() == before);
    Redo();
    EXPECT_EQ(Weights(), "1330");
}

} // namespace
