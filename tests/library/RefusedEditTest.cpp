#include "commands/index/InsertIndexMarkWithNewTopicCommand.h"
#include "commands/index/ReparentIndexTopicCommand.h"
#include "commands/shapes/EditWrapShapeCommand.h"
#include "commands/text/AddCaptionCommand.h"
#include "commands/text/ConvertToArtTextCommand.h"
#include "platform/document/CaptionInfo.h"
#include "platform/document/DocumentStructure.h"
#include "platform/document/Storage.h"
#include "platform/kernel/Trace.h"
#include "platform/stock/AddChildNodesCommand.h"
#include "platform/stock/AddIndexTopicCommand.h"
#include "tests/support/TextTest.h"

namespace {

using namespace Commands;
using testing::HasSubstr;

/// Edits at the depth limit, which a limit refuses; each such command must leave everything as it was.
class RefusedEdit : public TextTest
{
protected:
    /// A chain of groups from the spread whose innermost lies at the depth given.
    Counted<Node> NestGroups(int depth)
    {
        Counted<Node> inner = spread;
        while (inner->GetDepth() < depth)
            inner = AddGroup(inner, "g");
        return inner;
    }

    /// A chain of topics from the top whose innermost lies at the distance from the top given.
    Counted<Story::IndexTopic const> ChainTopics(int distance)
    {
        Counted<Story::IndexTopic const> parent;
        for (int level = 0; level <= distance; ++level) {
            auto topic = MakeCounted<Story::IndexTopic>("t" + std::to_string(level), parent);
            EXPECT_TRUE(document->GetIndex().AddTopic(topic));
            parent = topic;
        }
        return parent;
    }

    std::size_t CountTopics() const { return static_cast<std::size_t>(std::ranges::distance(document->GetIndex())); }

    /// Runs the command, whose edit a limit refuses: the document, its selection and the history stay as they were,
    /// nobody hears of it, and the refusal is traced once.
    void ExpectRefused(Counted<DocumentCommand> const& command, std::string_view limit = "MaxTreeDepth (224)")
    {
        std::vector<std::string> traces;
        auto const before = SaveDocument(*controller);
        auto const selected = controller->GetSelection()->GetNodes();
        auto const done = controller->GetQueue().GetUndoCount();
        auto const topics = CountTopics();
        int heard = 0;
        auto& queue = controller->GetQueue();
        queue.SetListener([&](Kernel::NotificationList const&) { ++heard; });
        {
            Kernel::TraceSession const traced([&](std::string_view text) { traces.emplace_back(text); });
            EXPECT_EQ(Execute(command), Outcome::Refused);
        }
        queue.SetListener([this](Kernel::NotificationList const& step) { notifications = step; });
        EXPECT_EQ(SaveDocument(*controller), before);
        EXPECT_EQ(controller->GetSelection()->GetNodes(), selected);
        EXPECT_EQ(controller->GetQueue().GetUndoCount(), done);
        EXPECT_EQ(controller->GetQueue().GetRedoCount(), 0U);
        EXPECT_EQ(CountTopics(), topics);
        EXPECT_EQ(heard, 0);
        ASSERT_EQ(traces.size(), 1U);
        EXPECT_THAT(traces.front(), HasSubstr(limit));
        EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
        EXPECT_NO_THROW(OpenDocument(SaveDocumentAndHistory(*controller)));
    }
};

TEST_F(RefusedEdit, AWrapShapeBelowTheDeepestNodeLeavesItsStyleAndTheSelection)
{
    auto const shape = AddRectangle(NestGroups(Kernel::MaxTreeDepth - 1), "deepest");
    Select({shape});
    ExpectRefused(MakeCounted<EditWrapShapeCommand>());
    EXPECT_EQ(shape->GetTextWrapStyle(), Story::WrapStyle::Type::None);

    // One level higher it goes in.
    auto const higher = AddRectangle(shape->GetParent(), "higher");
    higher->RemoveFromParent();
    ASSERT_TRUE(shape->GetParent()->GetParent()->AddChildBack(NodeChildListType::Main, higher));
    Select({higher});
    EXPECT_EQ(Execute<EditWrapShapeCommand>(), Outcome::Stacked);
    EXPECT_EQ(higher->CountChildren(NodeChildListType::Wrap), 1U);
}

TEST_F(RefusedEdit, ColumnsThatWouldBeAGroupAtTheLimitStayAFrame)
{
    auto const frame = AddText("aaaa bbbb cccc dddd", {0, 0, 120, 30}, 3);
    frame->RemoveFromParent();
    ASSERT_TRUE(NestGroups(Kernel::MaxTreeDepth - 1)->AddChildBack(NodeChildListType::Main, frame));
    Select({frame});
    ExpectRefused(MakeCounted<ConvertToArtTextCommand>());
}

TEST_F(RefusedEdit, NodesAddedPastTheLimitInEveryModeAreNoStep)
{
    auto const deepest = NestGroups(Kernel::MaxTreeDepth);
    // A chain as deep as the tree may be, which fits on the spread but not inside anything.
    Counted<Node> chain = MakeCounted<ShapeNode>();
    while (chain->CountLevelsBelow() < Kernel::MaxTreeDepth - 1) {
        auto const wrapper = MakeCounted<GroupNode>();
        ASSERT_TRUE(wrapper->AddChildBack(NodeChildListType::Main, chain));
        chain = wrapper;
    }
    auto const wrapper = MakeCounted<GroupNode>();
    ASSERT_TRUE(wrapper->AddChildBack(NodeChildListType::Main, chain));
    struct Case
    {
        InsertionMode mode;
        Counted<Selection const> selection;
        Counted<Node> node;
    };
    for (auto const& each :
         {Case{InsertionMode::InsideSelection, Selection::CreateWithSingleObject(deepest), MakeCounted<ShapeNode>()},
          Case{InsertionMode::InsideSelection, Selection::CreateWithNodes({}), wrapper},
          Case{InsertionMode::OnSpread, nullptr, wrapper}}) {
        auto const add = MakeCounted<AddChildNodesCommand>(AddChildNodesOptions{.mode = each.mode}, each.selection);
        add->AddNode(each.node);
        ExpectRefused(add);
    }
}

TEST_F(RefusedEdit, ACaptionOfTheDeepestNodeIsNoStep)
{
    auto const shape = AddRectangle(NestGroups(Kernel::MaxTreeDepth - 1), "deepest");
    auto const info = MakeCounted<CaptionInfo>(Story::GlyphString("Figure"), "", CaptionInfo::Side::Below);
    ExpectRefused(MakeCounted<AddCaptionCommand>(info, Selection::CreateWithSingleObject(shape), true));
}

TEST_F(RefusedEdit, TopicsGoInWholeUpToTheLimitOfTheTreeOrNotAtAll)
{
    auto const names = [](int count) {
        std::vector<Kernel::String> each;
        for (int number = 0; number < count; ++number)
            each.push_back("n" + std::to_string(number));
        return each;
    };
    ExpectRefused(MakeCounted<AddIndexTopicCommand>(names(Kernel::MaxTreeDepth + 2), nullptr, false));
    EXPECT_EQ(CountTopics(), 0U);

    auto const whole = MakeCounted<AddIndexTopicCommand>(names(Kernel::MaxTreeDepth + 1), nullptr, false);
    EXPECT_EQ(Execute(whole), Outcome::Stacked);
    EXPECT_EQ(whole->GetAddedTopic()->DistanceToRoot(), Kernel::MaxTreeDepth);

    // Below a topic that a reparent has hung deep, as far as the limit and no further.
    auto at150 = whole->GetAddedTopic();
    while (at150->DistanceToRoot() > 150)
        at150 = at150->GetParent();
    auto const below = MakeCounted<AddIndexTopicCommand>(names(Kernel::MaxTreeDepth - 150), at150, false);
    EXPECT_EQ(Execute(below), Outcome::Stacked);
    EXPECT_EQ(below->GetAddedTopic()->DistanceToRoot(), Kernel::MaxTreeDepth);
    ExpectRefused(MakeCounted<AddIndexTopicCommand>(names(Kernel::MaxTreeDepth - 149), at150, false));
}

TEST_F(RefusedEdit, AMarkWithATopicPastTheLimitIsNoStep)
{
    auto const deepest = ChainTopics(Kernel::MaxTreeDepth);
    auto const frame = AddText("xy");
    auto const mark = [&](Counted<Story::IndexTopic const> const& parent) {
        return InsertIndexMarkWithNewTopicCommand::MakeInsertIndexMarkCommand(
            controller, nullptr, parent, "new", parent->GetNameWithParents(), SelectRanges(frame, {{1, 1}}), "", false);
    };
    ExpectRefused(mark(deepest));
    EXPECT_EQ(Markup(*frame), "xy");
    EXPECT_EQ(Execute(mark(deepest->GetParent())), Outcome::Stacked);
    EXPECT_NE(Markup(*frame), "xy");
}

TEST_F(RefusedEdit, AReparentPastTheLimitIsNoStep)
{
    auto const deepest = ChainTopics(Kernel::MaxTreeDepth);
    auto const single = MakeCounted<Story::IndexTopic>("single");
    ASSERT_TRUE(document->GetIndex().AddTopic(single));
    ExpectRefused(MakeCounted<ReparentIndexTopicCommand>(single, deepest));
    EXPECT_EQ(single->GetParent(), nullptr);
    EXPECT_EQ(Execute<ReparentIndexTopicCommand>(single, deepest->GetParent()), Outcome::Stacked);
    EXPECT_EQ(single->DistanceToRoot(), Kernel::MaxTreeDepth);
}

} // namespace
