/*
 * Checks where a caption is placed beside its object, how edits of the object are reported to it,
 * and how custom counter types are added and removed. The picture sits in a group that doubles
 * sizes and shifts by 100, so a position that ignored the group's transform would show. Captions
 * are children of the picture in a list of their own, and AddCaption returns the last of them.
 */
#include "commands/text/AddCaptionCommand.h"
#include "commands/text/CaptionCounterTypeCommand.h"
#include "commands/text/ConvertToArtTextCommand.h"
#include "platform/document/text/CaptionCommandHelper.h"
#include "tests/support/TextTest.h"

using namespace Commands;

namespace {

struct Caption : TextTest
{
    Counted<FrameTextNode> AddCaption(char const* text, char const* style, CaptionInfo::Side side)
    {
        auto const info = MakeCounted<CaptionInfo>(Story::GlyphString(text), style, side);
        // The stored form of this command has nothing to do when loaded, so the life cycle is
        // checked without it.
        CheckLifeCycle(MakeCounted<AddCaptionCommand>(info, Selection::CreateWithSingleObject(picture), true),
                       {.storedCommand = false});
        return CachedInterfaceCast<FrameTextNode>(picture->GetLastChild(NodeChildListType::Caption));
    }

    Counted<Node> group = AddGroup(spread, "G", Geometry::Transform{2, 0, 100, 0, 2, 0});
    Counted<Node> picture = AddRectangle(group, "picture", {0, 100, 50, 150});
    double lineHeight = CaptionInfo().GetDefaultFrameHeight(*controller);
};

TEST_F(Caption, StandsBelowItsObjectWhateverTheTransforms)
{
    auto const caption = AddCaption("Figure", "Legend", CaptionInfo::Side::Below);
    // The group maps x to 2x + 100 and y to 2y, so the picture covers 100 to 200 across and 200 to
    // 300 down. The caption takes that width and starts 4 below, at 304. Its height is one line,
    // not doubled.
    EXPECT_EQ(caption->GetSpreadBaseBox(), (Kernel::RectT<double>{100, 304, 200, 304 + lineHeight}));
    EXPECT_EQ(caption->GetStory().GetParagraph(0).atts->styleName, "Legend");
    EXPECT_TRUE(controller->GetSelection()->ContainsItem(caption));
    EXPECT_FALSE(ConvertToArtTextCommand::CanApplyTo(controller->GetSelection()));

    Strings const expected{"DocumentStructureChanged", "NewSelection",      "InvalidateDocument", "ChildrenChanged",
                           "InvalidateDocument",       "InvalidateToolAll", "NodesDataChanged"};
    EXPECT_EQ(NotificationNames(), expected);
    Undo();
    EXPECT_EQ(NotificationNames(), expected);
    EXPECT_EQ(FindNotification<InvalidateDocumentNotification>()->GetRects().begin()->rect.top, 304);
}

TEST_F(Caption, GrowsToFitAndIsPlacedAgain)
{
    group->SetFrameTextScale(Geometry::Transform::Scale(4, 4));
    auto const caption = AddCaption("A caption that needs three lines of text", "", CaptionInfo::Side::Above);
    EXPECT_TRUE(caption->GetTextRenderScale().IsIdentity());
    auto const box = caption->GetSpreadBaseBox();
    EXPECT_NEAR(box.Height(), 3 * lineHeight, 1e-9);
    // The picture's top is at 200, and the gap of 4 puts the caption's bottom at 196. When the box
    // grows to three lines its top has to move up, or it would run into the picture.
    EXPECT_NEAR(box.bottom, 196, 1e-9);
}

TEST_F(Caption, IsReportedWhenItsObjectIsEdited)
{
    auto const caption = AddCaption("Figure", "", CaptionInfo::Side::Below);
    CaptionCommandHelper helper;
    for (auto const& node : {picture, group}) {
        helper.PreProcess();
        helper.HandleCaptionParentNode(*node);
        helper.PostProcess();
        // Without this the second pass could find the notification left by the first.
        notifications.clear();
        helper.CaptionNotify(controller, notifications, false);
        auto const changed = FindNotification<NodesChangedNotification>();
        // The caption belongs to picture, and group merely contains picture, so the pass for group
        // must not report it.
        EXPECT_EQ(changed && changed->GetNodes()->ContainsItem(caption), node == picture);
    }
}

TEST_F(Caption, AStoredCommandHasNothingToDo)
{
    AddCaption("Figure", "", CaptionInfo::Side::Below);
    auto const done = controller->GetQueue().GetHistory().entries.back().command;
    ExpectNoEffect(LoadCommand(*controller, SaveCommand(*controller, *done)));
}

TEST_F(Caption, CounterTypesComeAndGo)
{
    CheckLifeCycle(MakeCounted<CaptionCounterTypeCommand>("Plate", true));
    CheckLifeCycle(MakeCounted<CaptionCounterTypeCommand>("Map", true));
    // "Map" exists already and "Chart" never did, so neither adding the one nor removing the other
    // may change anything.
    ExpectNoEffect(MakeCounted<CaptionCounterTypeCommand>("Map", true));
    ExpectNoEffect(MakeCounted<CaptionCounterTypeCommand>("Chart", false));

    // The stream holds a name but no flag, and such a command loads as a removal.
    auto const remove = LoadWithFields(CaptionCounterTypeCommand::GetTypeClassProperties(),
                                       [](auto& out) { out.SaveType("Type"_tag, std::string("Map")); });
    EXPECT_EQ(remove->GetDescription().ToString(), "Remove Caption Counter Type");
    CheckLifeCycle(remove);
    EXPECT_THAT(document->GetCustomCaptionCounterTypes(), testing::ElementsAre("Plate"));
    EXPECT_TRUE(notifications.empty());
}

} // namespace
