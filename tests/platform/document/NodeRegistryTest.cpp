#include "platform/document/DocumentStructure.h"
#include "platform/document/SpreadNode.h"
#include "platform/document/StoryVisitor.h"
#include "platform/document/TextNode.h"
#include "tests/support/DocumentTest.h"

#include <random>

namespace {

using NodeRegistryTest = DocumentTest;

/// The nodes of the kind within the top, in document order, as a walk of every node finds them.
std::vector<Node*> WalkFor(Node& top, RegisteredKind kind)
{
    std::vector<Node*> found;
    std::vector<Node*> pending{&top};
    while (!pending.empty()) {
        Node* const node = pending.back();
        pending.pop_back();
        if (node->BelongsTo(kind))
            found.push_back(node);
        for (auto list = AllChildLists.rbegin(); list != AllChildLists.rend(); ++list) {
            for (Node* child = node->GetLastChild(*list); child; child = child->GetPreviousSibling())
                pending.push_back(child);
        }
    }
    return found;
}

std::vector<Node*> AllBelow(Node& top)
{
    std::vector<Node*> nodes;
    std::vector<Node*> pending{&top};
    while (!pending.empty()) {
        Node* const node = pending.back();
        pending.pop_back();
        nodes.push_back(node);
        for (auto const list : AllChildLists) {
            for (Node* child = node->GetFirstChild(list); child; child = child->GetNextSibling())
                pending.push_back(child);
        }
    }
    return nodes;
}

TEST_F(NodeRegistryTest, FollowsEveryEditOfTheTreeAndEveryEditTakenBack)
{
    std::minstd_rand random(11);
    auto const pick = [&](std::vector<Node*> const& nodes) { return nodes[random() % nodes.size()]; };
    // Any node below the spread, which stays.
    auto const pickBelow = [&](std::vector<Node*> const& nodes) { return nodes[1 + random() % (nodes.size() - 1)]; };
    // Subtrees that have left the document, which may come back.
    std::vector<Counted<Node>> outside;
    auto const makeSubtree = [&]() -> Counted<Node> {
        switch (random() % 3) {
        case 0:
            return MakeCounted<FrameTextNode>(Kernel::RectT<double>{0, 0, 100, 40});
        case 1:
            return MakeCounted<ShapeNode>();
        default: {
            auto group = MakeCounted<GroupNode>();
            for (auto count = random() % 4; count > 0; --count) {
                auto const child =
                    random() % 2 ? Counted<Node>(MakeCounted<FrameTextNode>()) : MakeCounted<ShapeNode>();
                group->AddChildBack(NodeChildListType::Main, child);
            }
            return group;
        }
        }
    };
    auto const insertSomewhere = [&](Counted<Node> const& node) {
        auto const places = AllBelow(*spread);
        Node* const parent = pick(places);
        auto const list = random() % 4 ? NodeChildListType::Main : NodeChildListType::Clip;
        Node* next = parent->GetFirstChild(list);
        for (auto steps = random() % (parent->CountChildren(list) + 1); next && steps > 0; --steps)
            next = next->GetNextSibling();
        return parent->InsertChild(list, node, next);
    };

    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        {
            Kernel::Rollback rollback;
            for (int edit = 0; edit < 8; ++edit) {
                auto const nodes = AllBelow(*spread);
                switch (random() % 4) {
                case 0:
                    insertSomewhere(makeSubtree());
                    break;
                case 1:
                    if (nodes.size() > 1) {
                        if (auto removed = pickBelow(nodes)->RemoveFromParent(); removed && random() % 2)
                            outside.push_back(removed);
                    }
                    break;
                case 2:
                    if (nodes.size() > 1) {
                        auto moved = pickBelow(nodes)->RemoveFromParent();
                        if (moved && !insertSomewhere(moved))
                            outside.push_back(moved);
                    }
                    break;
                default:
                    if (!outside.empty()) {
                        auto const back = outside[random() % outside.size()];
                        if (!back->GetParent() && !back->IsWithin(*spread))
                            insertSomewhere(back);
                    }
                    break;
                }
            }
            ASSERT_EQ(FindStructuralFault(*document), std::nullopt);
            if (random() % 3)
                rollback.Commit();
        }
        ASSERT_EQ(FindStructuralFault(*document), std::nullopt) << "after the edits were taken back";
        for (auto const& node : outside) {
            ASSERT_EQ(node->ListRegistered(RegisteredKind::TextFrames), WalkFor(*node, RegisteredKind::TextFrames));
            ASSERT_EQ(node->CountRegistered(RegisteredKind::TextFrames),
                      WalkFor(*node, RegisteredKind::TextFrames).size());
        }
    }
    EXPECT_GT(document->CountRegistered(RegisteredKind::TextFrames), 10U) << "the case holds some text";
    EXPECT_EQ(document->ListRegistered(RegisteredKind::TextFrames), WalkFor(*document, RegisteredKind::TextFrames));
}

TEST_F(NodeRegistryTest, FindsEachStoryThroughItsFirstFrameInDocumentOrder)
{
    auto const group = AddGroup(spread, "g");
    auto const first = Add(spread.Get(), MakeCounted<FrameTextNode>(), "first");
    auto const inner = Add(group.Get(), MakeCounted<FrameTextNode>(), "inner");
    auto const last = Add(spread.Get(), MakeCounted<FrameTextNode>(), "last");
    first->LinkAfter(*last); // the story of `last` is met first through `first`, which now continues it
    auto const clipped = MakeCounted<FrameTextNode>();
    ASSERT_TRUE(group->AddChildBack(NodeChildListType::Clip, clipped));

    std::vector<std::string> names;
    for (auto const& node : StoryVisitor::FindStories(*document))
        names.push_back(node->GetDescription());
    EXPECT_THAT(names, testing::ElementsAre("inner", "", "first"));
    EXPECT_EQ(StoryVisitor::FindStories(*group).size(), 2U);
    EXPECT_EQ(FindStructuralFault(*document), std::nullopt);

    // A document read back builds its registry as it opens.
    Reload();
    EXPECT_EQ(controller->GetDocument()->ListRegistered(RegisteredKind::TextFrames),
              WalkFor(*controller->GetDocument(), RegisteredKind::TextFrames));
    EXPECT_EQ(controller->GetDocument()->CountRegistered(RegisteredKind::TextFrames), 4U);
}

} // namespace
