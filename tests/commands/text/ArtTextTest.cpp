/*
 * Checks that converting a text frame to art text keeps its look, text and tags, and that frames
 * which cannot be converted stay. CheckLifeCycle leaves the conversion done and the new nodes
 * selected, so ConvertOne finds its result in the selection. The old frame lives on through the
 * test's own handle and can be compared with the new node.
 */
#include "commands/text/ConvertToArtTextCommand.h"
#include "tests/support/TextTest.h"

using Commands::ConvertToArtTextCommand;

namespace {

struct ArtText : TextTest
{
    Counted<TextNode> ConvertOne(Counted<FrameTextNode> const& frame)
    {
        Select({frame});
        CheckLifeCycle(MakeCounted<ConvertToArtTextCommand>());
        return controller->GetSelection()->GetFirstOfType<ArtTextNode>();
    }

    // Maps the box of the drawn curves to the spread, so nodes with different transforms of their
    // own can be compared.
    static Kernel::RectT<double> GetInk(TextNode const& node)
    {
        return node.GetBaseToSpreadTransform().ApplyToBox(node.GetPresentationCurves()->GetBoundingBox());
    }
};

TEST_F(ArtText, ColumnsBecomeAGroupAndLinkedFramesStay)
{
    auto const frame = AddText("aaaa bbbb cccc dddd", {0, 0, 120, 30}, 3);
    frame->SetUserDescription("frame");
    for (auto const list : {NodeChildListType::Wrap, NodeChildListType::Pinned})
        frame->AddChildBack(list, MakeCounted<ShapeNode>());
    auto const linked = AddText("linked");
    AddText("")->LinkAfter(*linked);
    // linked has a frame after it, which rules out the whole selection here, yet the command below
    // still converts frame and passes over linked.
    EXPECT_FALSE(ConvertToArtTextCommand::CanApplyTo(Select({linked, frame})));

    CheckLifeCycle(MakeCounted<ConvertToArtTextCommand>());
    EXPECT_EQ(SelectedNames(), Strings{"frame"});
    EXPECT_EQ(linked->GetParent(), spread);
    Strings texts;
    for (auto const& node : spread->GetFirstChild()->GetChildren()) {
        texts.push_back(Markup(*CachedInterfaceCast<ArtTextNode>(node)));
        EXPECT_TRUE(node->HasChildren(NodeChildListType::Wrap));
        EXPECT_FALSE(node->HasChildren(NodeChildListType::Pinned));
    }
    EXPECT_EQ(texts, (Strings{"aaaa \u2028bbbb \u2028", "cccc \u2028dddd"}));
    EXPECT_EQ(NotificationNames(),
              (Strings{"NewSelection", "DocumentStructureChanged", "InvalidateDocument", "ChildrenChanged"}));

    Undo();
    EXPECT_EQ(spread->GetFirstChild(), frame);
}

TEST_F(ArtText, LooksExactlyLikeTheScaledFrame)
{
    auto const frame = AddText("Wrapped words\nand more", {10, 20, 200, 300});
    // Unequal factors would reveal a conversion that swapped the axes or used one factor for both.
    frame->SetFrameTextScale(Geometry::Transform::Scale(3, 2));
    frame->SetTransform(Geometry::Transform::Translation(5, 7));
    frame->SetBrushFillDescriptor(MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{1, 1, 0}));
    auto const before = GetInk(*frame);

    auto const art = ConvertOne(frame);
    auto const after = GetInk(*art);
    for (auto const edge : {&Kernel::RectT<double>::left, &Kernel::RectT<double>::top, &Kernel::RectT<double>::right,
                            &Kernel::RectT<double>::bottom})
        EXPECT_NEAR(after.*edge, before.*edge, 1e-9);
    EXPECT_EQ(Markup(*art), "Wrapped \u2028words\nand more");
    EXPECT_EQ(art->GetBrushFillDescriptor(), frame->GetBrushFillDescriptor());
    EXPECT_EQ(SelectedRanges(), (std::vector<Story::SelectionRange>{{0, 0}}));
}

TEST_F(ArtText, KeepsTheTagsAndWrapStyleOfTheFrame)
{
    auto const frame = AddText("text");
    frame->SetMarkAsDecoration(true);
    frame->AddMetadataValueForKey("alt", "a word");
    frame->SetTextWrapStyle(Story::WrapStyle::Type::Tight);

    auto const art = ConvertOne(frame);
    EXPECT_TRUE(art->GetMarkAsDecoration());
    EXPECT_EQ(art->GetMetadataValuesForKey("alt"), Strings{"a word"});
    EXPECT_EQ(art->GetTextWrapStyle(), Story::WrapStyle::Type::Tight);
}

TEST_F(ArtText, FieldsAndFillerBecomeCharactersAndOverflowIsKept)
{
    document->GetCustomFieldSource().AddField("g", "n", "value");
    document->GetIndex().AddTopic(MakeCounted<Story::IndexTopic>("T"));
    auto const frame = AddText("{g}[T]\n{g}", {0, 0, 5000, 15});
    auto const filler = MakeCounted<Story::FillerTextGlyph>();
    // A field or index mark counts as one glyph, so {g}, [T] and the break take 0 to 2, and the
    // empty range at 3 inserts the filler before the second {g}.
    frame->GetMutableStory().ReplaceText({frame->GetStory(), {3, 3}}, Story::GlyphString(filler));

    auto const art = ConvertOne(frame);
    EXPECT_EQ(Markup(*art), "value[T]\n" + Story::GlyphString(filler).ToString() + "value");
    EXPECT_TRUE(art->GetStory().GetAll().CollectIf(Story::IsFillerTextGlyph).empty());
}

TEST_F(ArtText, EmptyFramesAndInstancesOfLinkedFramesStay)
{
    auto const master = AddText("master");
    auto const instance = AddText("instance");
    instance->SetLinkMaster(master);
    auto const sibling = AddText("sibling");
    sibling->SetLinkMaster(master);
    // instance has no following frame itself, but shares its master with sibling, which now has
    // one.
    AddText("")->LinkAfter(*sibling);
    auto const before = spread->GetChildren();

    Select({instance, master, AddText("")});
    CheckLifeCycle(MakeCounted<ConvertToArtTextCommand>());
    EXPECT_TRUE(controller->GetSelection()->empty());
    // The empty frame was added after before was taken, so spread has one child more. Comparing
    // just the length of before allows for that.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), spread->GetChildren().begin()));
}

} // namespace
