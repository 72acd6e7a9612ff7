#include "commands/export/SetHideExportArticleFromReaderCommand.h"
#include "commands/index/InsertIndexMarkWithNewTopicCommand.h"
#include "commands/index/ReparentIndexTopicCommand.h"
#include "commands/settings/AssistantExportSetupCommand.h"
#include "commands/settings/SetLineDescriptorCommand.h"
#include "commands/shapes/EditWrapShapeCommand.h"
#include "commands/text/AddCaptionCommand.h"
#include "commands/text/ConvertToArtTextCommand.h"
#include "platform/document/DocumentStructure.h"
#include "platform/document/history/Storage.h"
#include "platform/document/text/CaptionInfo.h"
#include "platform/kernel/Trace.h"
#include "platform/stock/AddChildNodesCommand.h"
#include "platform/stock/AddIndexTopicCommand.h"
#include "platform/stock/CompoundCommand.h"
#include "platform/stock/SetLocalisableStringCommand.h"
#include "platform/stock/TransformCommand.h"
#include "tests/support/Settings.h"
#include "tests/support/TextTest.h"

#include <random>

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

    /// A chain of groups outside the document with a text at its foot that marks the deepest of a chain of topics,
    /// both as deep as the limit lets them be once the chain is on the spread.
    Counted<Node> MakeDeepestChain()
    {
        auto const frame = AddText("x[" + ChainTopics(Kernel::MaxTreeDepth)->GetNameWithParents() + "]");
        frame->RemoveFromParent();
        Counted<Node> chain = frame;
        while (chain->CountLevelsBelow() < Kernel::MaxTreeDepth - spread->GetDepth() - 1) {
            auto const wrapper = MakeCounted<GroupNode>();
            EXPECT_TRUE(wrapper->AddChildBack(NodeChildListType::Main, chain));
            chain = wrapper;
        }
        return chain;
    }

    static Counted<DocumentCommand> Nest(Counted<DocumentCommand> command, int compounds)
    {
        for (int level = 0; level < compounds; ++level) {
            auto const compound = MakeCounted<CompoundCommand>();
            compound->AddCommand(std::move(command));
            command = compound;
        }
        return command;
    }

    static Counted<DocumentCommand> Adding(Counted<Node> const& node, Counted<Selection const> const& inside = {})
    {
        auto const add = MakeCounted<AddChildNodesCommand>(
            AddChildNodesOptions{.mode = inside ? InsertionMode::InsideSelection : InsertionMode::OnSpread}, inside);
        add->AddNode(node);
        return add;
    }

    /// A stored history of two undone steps: an addition of a shape to the spread inside `compounds`, then an addition
    /// of the deepest chain, which Redo brings up to both limits of the tree and the topics.
    Kernel::Bytes SaveHistoryAroundTheDeepestChain(int compounds)
    {
        auto& queue = controller->GetQueue();
        // As a hostile file may hold it: Execute would refuse the nest.
        auto const nest = Nest(Adding(MakeCounted<ShapeNode>()), compounds);
        nest->PostDequeueWithMutableController(controller);
        nest->Do();
        EXPECT_EQ(queue.Execute(Adding(MakeDeepestChain())), Outcome::Stacked);
        EXPECT_TRUE(queue.Undo());
        nest->Undo();
        History history = queue.GetHistory();
        history.entries.insert(history.entries.begin(), {nest, spread});
        queue.SetHistory(std::move(history));
        return SaveDocumentAndHistory(*controller);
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
        auto const undone = controller->GetQueue().GetRedoCount();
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
        EXPECT_EQ(controller->GetQueue().GetRedoCount(), undone);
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

TEST_F(RefusedEdit, WhatTheStepChangedBeforeTheRefusedEditIsTakenBack)
{
    auto const deepest = NestGroups(Kernel::MaxTreeDepth);
    auto const shape = AddRectangle(spread, "member");
    document->SetArticle(0, MakeCounted<ExportArticle>());
    shape->SetArticleIndex(0);
    auto const group =
        MakeCounted<ExportArticleCollector>(document->GetArticle(0), ExportArticleCollector::Nodes{shape});
    for (auto const& first : std::initializer_list<Counted<DocumentCommand>>{
             MakeCounted<SetHideExportArticleFromReaderCommand>(group, true),
             MakeCounted<SetLocalisableStringCommand>(nullptr, "key", Story::GlyphString("text"),
                                                      Story::GlyphString())}) {
        auto const compound = MakeCounted<CompoundCommand>();
        compound->AddCommand(first);
        compound->AddCommand(Adding(MakeCounted<ShapeNode>(), Selection::CreateWithSingleObject(deepest)));
        ExpectRefused(compound);
    }
}

TEST_F(RefusedEdit, ACaptionOfTheDeepestNodeIsNoStep)
{
    auto const shape = AddRectangle(NestGroups(Kernel::MaxTreeDepth - 1), "deepest");
    auto const info = MakeCounted<CaptionInfo>(Story::GlyphString("Figure"), "", CaptionInfo::Side::Below);
    ExpectRefused(MakeCounted<AddCaptionCommand>(info, Selection::CreateWithSingleObject(shape), true));
}

TEST_F(RefusedEdit, ABoxThatWouldNotBeFiniteInItsHoldersIsNoStep)
{
    // Each number is finite, as a stored command's are; the boxes that they make inside this group are not.
    auto const scaled = AddGroup(spread, "S", Geometry::Transform::Scale(1e300, 1e300));
    auto const outside = AddRectangle(spread, "a");
    auto const inside = AddRectangle(scaled, "b");
    auto const stored = [this](Counted<DocumentCommand> const& command) {
        return LoadCommand(*controller, SaveCommand(*controller, *command));
    };

    // The first node could take the matrix; the second cannot, so neither does.
    Select({outside, inside});
    ExpectRefused(stored(MakeCounted<TransformCommand>(Geometry::Transform::Scale(1e10, 1e10))),
                  "A transform is not applied: ");
    EXPECT_TRUE(outside->GetTransform().IsIdentity());

    // Nodes are given in spread space, and take the inverse of a tiny group's scale when they go in. The first node
    // would fit into the group; the second would not, by its transform or by its box there, so neither goes in.
    auto const tiny = AddGroup(spread, "T", Geometry::Transform::Scale(1e-60, 1e-60));
    for (double const scale : {1e250, 1e248}) {
        SCOPED_TRACE(scale);
        auto const fits = AddRectangle(spread, "fits");
        fits->RemoveFromParent();
        auto const huge = AddRectangle(spread, "huge");
        huge->RemoveFromParent();
        ASSERT_TRUE(huge->SetTransform(Geometry::Transform::Scale(scale, scale)));
        auto const add = MakeCounted<AddChildNodesCommand>(AddChildNodesOptions{.mode = InsertionMode::InsideSelection},
                                                           Selection::CreateWithSingleObject(tiny));
        add->AddNode(fits);
        add->AddNode(huge);
        ExpectRefused(stored(add), "A node is not inserted: ");
        EXPECT_FALSE(tiny->HasChildren());
    }

    // Into the huge group, the same nodes fit, since they shrink on the way in.
    auto const shrunk = AddRectangle(spread, "shrunk");
    shrunk->RemoveFromParent();
    ASSERT_TRUE(shrunk->SetTransform(Geometry::Transform::Scale(1e10, 1e10)));
    auto const add = MakeCounted<AddChildNodesCommand>(AddChildNodesOptions{.mode = InsertionMode::InsideSelection},
                                                       Selection::CreateWithSingleObject(scaled));
    add->AddNode(shrunk);
    EXPECT_EQ(Execute(stored(add)), Outcome::Stacked);
    EXPECT_EQ(scaled->CountChildren(NodeChildListType::Main), 2U);
    EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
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

namespace {

TEST_F(RefusedEdit, CommandsNestedAsDeeplyAsTheirLimitAroundTheDeepestEditSave)
{
    auto const chain = MakeDeepestChain();
    ASSERT_EQ(Execute(Nest(Adding(chain), Kernel::MaxCommandNesting - 1)), Outcome::Stacked);
    EXPECT_EQ(spread->CountLevelsBelow() + spread->GetDepth(), Kernel::MaxTreeDepth);
    EXPECT_NO_THROW(Reload());
    ASSERT_TRUE(Undo());
    EXPECT_NO_THROW(Reload());
    ASSERT_TRUE(Redo());
    EXPECT_NO_THROW(Reload());
    ASSERT_TRUE(Undo());

    // However the nest is built, and whatever the edit inside it.
    for (int const compounds : {Kernel::MaxCommandNesting, 300, 511}) {
        ExpectRefused(Nest(Adding(MakeCounted<ShapeNode>()), compounds), "MaxCommandNesting (48)");
        auto const top = MakeCounted<CompoundCommand>();
        auto const inner = MakeCounted<CompoundCommand>();
        top->AddCommand(inner);
        inner->AddCommand(Nest(Adding(MakeCounted<ShapeNode>()), compounds - 1));
        ExpectRefused(top, "MaxCommandNesting (48)");
    }
}

TEST_F(RefusedEdit, AStoredHistoryOpensOnlyWithCommandsNestedSoThatItStaysSavable)
{
    Kernel::TraceSession const quiet([](std::string_view) {});
    for (int const compounds : {Kernel::MaxStoredCommandNesting - 1, Kernel::MaxStoredCommandNesting, 287}) {
        SCOPED_TRACE(compounds);
        auto const saved = SaveHistoryAroundTheDeepestChain(compounds);
        if (compounds >= Kernel::MaxStoredCommandNesting) {
            EXPECT_THAT([&] { OpenDocument(saved); },
                        testing::ThrowsMessage<Kernel::LoadException>(HasSubstr("MaxCommandNesting (48)")));
            continue;
        }
        auto const opened = OpenDocument(saved);
        auto& queue = opened->GetQueue();
        EXPECT_TRUE(queue.Redo());
        EXPECT_TRUE(queue.Redo());
        EXPECT_EQ(opened->GetCurrentSpread()->CountLevelsBelow() + 1, Kernel::MaxTreeDepth);
        EXPECT_NO_THROW(OpenDocument(SaveDocumentAndHistory(*opened)));
        // And through ordinary steps on top of it.
        EXPECT_EQ(queue.Execute(Adding(MakeCounted<ShapeNode>())), Outcome::Stacked);
        EXPECT_NO_THROW(OpenDocument(SaveDocumentAndHistory(*opened)));
    }
}

/// Commands that keep stored sub-commands count them, so that the nest is refused where it is run or read.
TEST_F(RefusedEdit, StoredSubCommandsCountInTheirOwnersNest)
{
    auto const storing = [&](Kernel::ClassProperties const* owner, Kernel::IDTag tag, int compounds) {
        auto const nest = Nest(Adding(MakeCounted<ShapeNode>()), compounds);
        return LoadWithFields(owner, [&](Kernel::OutSerialiser& out) {
            if (tag == "Comm"_tag)
                SaveObjectArrayProperty(out, tag, std::vector{nest});
            else
                SaveObjectProperty(out, tag, nest);
        });
    };
    struct Owner
    {
        Kernel::ClassProperties const* properties;
        Kernel::IDTag tag;
    };
    for (auto const& [properties, tag] : {Owner{SetLineDescriptorCommand::GetTypeClassProperties(), "Comm"_tag},
                                          Owner{AssistantExportSetupCommand::GetTypeClassProperties(), "Innr"_tag}}) {
        SCOPED_TRACE(properties->GetName());
        ExpectRefused(storing(properties, tag, Kernel::MaxCommandNesting - 1), "MaxCommandNesting (48)");
        auto const inside = MakeCounted<CompoundCommand>();
        inside->AddCommand(storing(properties, tag, Kernel::MaxCommandNesting - 2));
        ExpectRefused(inside, "MaxCommandNesting (48)");
        for (int const compounds : {300, 505})
            EXPECT_THROW(storing(properties, tag, compounds), Kernel::LoadException);
    }
}

} // namespace

namespace {

/// Random steps at every limit at once: compounds nested to around their limit, each around an addition of a chain that
/// reaches around the depth limit, inside a node at a random depth; reparents of topics about the limit of their
/// chains; Undo and Redo. After every step the history saves, and a refused step has changed nothing.
/// CORVANE_LIMIT_HISTORY_STEPS asks for a longer run, and CORVANE_LIMIT_HISTORY_SEED for another history.
TEST_F(RefusedEdit, RandomHistoriesAtTheLimitsStaySavable)
{
    Kernel::TraceSession const quiet([](std::string_view) {});
    std::mt19937 random(Testing::GetSetting("CORVANE_LIMIT_HISTORY_SEED", 36));
    auto const below = [&](int count) { return static_cast<int>(random() % static_cast<unsigned>(count)); };
    auto const deepest = NestGroups(Kernel::MaxTreeDepth - 4);
    auto topics = std::vector{ChainTopics(Kernel::MaxTreeDepth - 2)};
    int refused = 0;
    int const steps = static_cast<int>(Testing::GetSetting("CORVANE_LIMIT_HISTORY_STEPS", 400));
    for (int step = 0; step < steps; ++step) {
        auto before = SaveDocument(*controller);
        auto outcome = Outcome::Stacked;
        switch (below(4)) {
        case 0: {
            Counted<Node> inside = deepest;
            for (int up = below(6); up > 0 && inside->GetParent() != spread; --up)
                inside = inside->GetParent();
            Counted<Node> chain = MakeCounted<ShapeNode>();
            for (int level = below(8); level > 0; --level) {
                auto const wrapper = MakeCounted<GroupNode>();
                wrapper->AddChildBack(NodeChildListType::Main, chain);
                chain = wrapper;
            }
            auto const compounds = Kernel::MaxCommandNesting - 3 + below(5);
            outcome = Execute(Nest(Adding(chain, Selection::CreateWithSingleObject(inside)), compounds));
            break;
        }
        case 1: {
            auto const topic = MakeCounted<Story::IndexTopic>("r" + std::to_string(step));
            document->GetIndex().AddTopic(topic);
            before = SaveDocument(*controller);
            Counted<Story::IndexTopic const> parent = topics.front();
            for (int up = below(4); up > 0 && parent->GetParent(); --up)
                parent = parent->GetParent();
            parent = below(3) ? parent : topics.back();
            outcome = Execute(Nest(MakeCounted<ReparentIndexTopicCommand>(topic, parent), 1 + below(3)));
            topics.push_back(topic);
            break;
        }
        case 2:
            Undo();
            break;
        default:
            Redo();
            break;
        }
        if (outcome == Outcome::Refused) {
            ++refused;
            EXPECT_EQ(SaveDocument(*controller), before) << "step " << step;
        }
        ASSERT_EQ(FindStructuralFault(*document), std::nullopt) << "step " << step;
        ASSERT_NO_THROW(OpenDocument(SaveDocumentAndHistory(*controller))) << "step " << step;
    }
    EXPECT_GT(refused, steps / 10);
    while (Undo()) {
    }
    EXPECT_NO_THROW(Reload());
    while (Redo()) {
    }
    EXPECT_NO_THROW(Reload());
    EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
}

} // namespace
