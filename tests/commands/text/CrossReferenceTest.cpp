/*
 * Checks that changing cross-references sets their attributes or their target, one without
 * disturbing the other, and that undo copes with short stored records. The fixture makes one story
 * that holds the anchor and another with three references. A null argument for the attributes or
 * the anchor leaves that side of a reference as it was. Displayed text is compared through Markup,
 * while At reads the state of a single reference.
 */
#include "commands/text/ChangeCrossReferenceCommand.h"
#include "commands/text/SetAnchorDataGUIDCommand.h"
#include "tests/support/TextTest.h"

using namespace Commands;
using Target = Story::CrossReferenceTargetType;

namespace {

struct CrossReference : TextTest
{
    CrossReference()
    {
        // The anchor stands in the second paragraph, so a paragraph target shows "All about owls"
        // and not the lines around it.
        AddText("")->SetText(
            Story::GlyphString("Intro\nAll about ").Append(MakeCounted<Story::AnchorGlyph>(owls)).Append("owls\nEnd"));
        Story::GlyphString text;
        // Each reference is one glyph followed by a semicolon, so A, B and C stand at positions 0,
        // 2 and 4.
        for (auto const* name : {"A", "B", "C"}) {
            auto const reference = MakeCounted<Story::CrossReferenceGlyph>();
            reference->SetAtt(MakeCounted<Story::CrossReferenceAtt>(name));
            reference->SetAnchorData(MakeCounted<Story::AnchorData>(name), false);
            reference->SetDisplayedText(name);
            text.Append(reference).Append(";");
        }
        frame->SetText(text);
    }

    // The index is a position in the text, not the number of the reference, and the glyph there
    // must be a reference.
    Story::CrossReferenceGlyph const& At(std::size_t index) const
    {
        return *CachedInterfaceCast<Story::CrossReferenceGlyph>(&frame->GetStory().GetGlyph(index));
    }

    Counted<Story::AnchorData> owls = MakeCounted<Story::AnchorData>("Owls", "uid");
    Counted<FrameTextNode> frame = AddText("");
    Counted<Story::CrossReferenceAtt> see = MakeCounted<Story::CrossReferenceAtt>("A", "see ", "!");
};

TEST_F(CrossReference, NewAttributesKeepTheTargetsAndRescaleWhereTheStyleChanges)
{
    frame->SetTransform(Geometry::Transform::Scale(2, 3));
    // The range 0 to 4 covers A and B but not C. Without an anchor the targets stay, and the
    // paragraph type given here is not applied.
    auto const command =
        MakeCounted<ChangeCrossReferenceCommand>(Target::Paragraph, see, nullptr, false, SelectText(frame, {{0, 4}}));
    EXPECT_TRUE(command->IsUnsupportedBeta());
    CheckLifeCycle(command);

    EXPECT_FALSE(command->IsUnsupportedBeta());
    EXPECT_EQ(Markup(*frame), "see A!;see B!;C;");
    EXPECT_EQ(At(0).GetTargetType(), Target::Anchor);
    // The first reference already had style "A", the style of see, so its scale stays. The second
    // changes from "B" to "A" and takes the frame's scale.
    EXPECT_EQ(At(0).GetUiScale(), Geometry::Transform());
    EXPECT_EQ(At(2).GetUiScale(), Geometry::Transform::Scale(2, 3));
    EXPECT_EQ(NotificationNames(),
              (Strings{"InvalidateDocument", "StoryChanged", "InvalidateDocument", "StoryChanged"}));
}

TEST_F(CrossReference, TakesTheScaleOfTheFrameThatShowsIt)
{
    // Twenty lines do not fit the first frame, so the last reference lies in the second.
    frame->GetMutableStory().ReplaceText({frame->GetStory(), {3, 4}}, Story::GlyphString(std::string(20, '\n')));
    auto const linked = AddText("");
    linked->LinkAfter(*frame);
    linked->SetTransform(Geometry::Transform::Scale(2, 2));
    frame->SetTransform(Geometry::Transform::Scale(3, 3));

    CheckLifeCycle(MakeCounted<ChangeCrossReferenceCommand>(Target::Anchor, see, nullptr, false,
                                                            SelectText(frame, {{0, frame->GetStory().GetLength()}})));
    EXPECT_EQ(At(2).GetUiScale(), Geometry::Transform::Scale(3, 3));
    EXPECT_EQ(At(23).GetUiScale(), Geometry::Transform::Scale(2, 2));
}

TEST_F(CrossReference, AStoryIsRetargetedOnceThroughTwoFrames)
{
    auto const linked = AddText("");
    linked->LinkAfter(*frame);
    CheckLifeCycle(
        MakeCounted<ChangeCrossReferenceCommand>(Target::Paragraph, nullptr, owls, false, Select({frame, linked})));
    // Both frames are selected but share one story, and each reference is replaced a single time.
    EXPECT_EQ(Markup(*frame), "All about owls;All about owls;All about owls;");
}

TEST_F(CrossReference, ADetachedAnchorBindsByItsIdentifier)
{
    CheckLifeCycle(MakeCounted<SetAnchorDataGUIDCommand>(owls, "new"));
    EXPECT_TRUE(notifications.empty());
    // Its identifier equals the new one of owls while its name differs, so the "Owls" shown below
    // proves that the binding goes by identifier.
    auto const detached = MakeCounted<Story::AnchorData>("Detached", "new");
    CheckLifeCycle(
        MakeCounted<ChangeCrossReferenceCommand>(Target::Anchor, nullptr, detached, true, SelectText(frame, {{4, 5}})));
    EXPECT_EQ(Markup(*frame), "A;B;Owls;");
}

TEST_F(CrossReference, GlyphsBeyondAStoredRecordStayAsTheyAre)
{
    Select({frame});
    auto const command = LoadWithFields(ChangeCrossReferenceCommand::GetTypeClassProperties(), [&](auto& out) {
        SaveObjectProperty(out, "Att_"_tag, see);
        SaveObjectProperty(out, "NAnc"_tag, owls);
        // Two old attributes and one old scale are stored for three references. Undo restores
        // attributes to the first two, leaves the third alone, and with no old anchors recorded
        // keeps the targets.
        SaveObjectArrayProperty(out, "OAtt"_tag, std::vector{see, see});
        out.SaveTypes("OUiS"_tag, std::vector<Kernel::Affine>(1));
    });
    command->Undo();
    command->Notify(notifications);
    EXPECT_EQ(At(0).GetAtt()->Format(""), "see !");
    EXPECT_EQ(At(2).GetAtt()->Format(""), "");
    EXPECT_EQ(At(0).GetAnchorData()->GetName(), "A");
}

TEST_F(CrossReference, CommandsWithoutATargetDoNothing)
{
    ExpectNoEffect(LoadWithFields(SetAnchorDataGUIDCommand::GetTypeClassProperties(), [](auto&) {}));
    // This command class is looked up by its tag, as a stored history would name it, and gets no
    // fields at all.
    auto const legacy = LoadWithFields(Kernel::ClassProperties::Find("SCFL"_tag), [](auto&) {});
    ExpectNoEffect(legacy);
    EXPECT_TRUE(notifications.empty());
    EXPECT_TRUE(legacy->IsUnsupportedBeta());
}

} // namespace
