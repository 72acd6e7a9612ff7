/*
 * Checks that ungrouping puts children in the place of their group without moving them on the
 * page, and that undo rebuilds the group. Most tests select nodes of the fixture's tree, run a
 * command through CheckLifeCycle, which leaves it done, and compare Tree, where braces hold a
 * group's children. UngroupNodesCommand dissolves the selected groups, while
 * UngroupAllNodesCommand also goes down into nested ones. The names in the selection show the
 * order in which groups were dissolved.
 */
#include "commands/shapes/UngroupAllNodesCommand.h"
#include "commands/shapes/UngroupNodesCommand.h"
#include "platform/document/DocumentStructure.h"
#include "tests/support/DocumentTest.h"

using Commands::UngroupAllNodesCommand;
using Commands::UngroupNodesCommand;
using Geometry::Transform;

namespace {

struct Ungroup : DocumentTest
{
    // Members are initialised in the order of declaration, which builds G{a H{b c} d} W. A parent
    // has to be declared before its children.
    Counted<Node> g = AddGroup(spread, "G", Transform::Translation(10, 0));
    Counted<Node> a = AddRectangle(g, "a");
    Counted<Node> h = AddGroup(g, "H", Transform::Scale(2, 2));
    Counted<Node> b = AddRectangle(h, "b");
    Counted<Node> c = AddRectangle(h, "c");
    Counted<Node> d = AddRectangle(g, "d");
    Counted<Node> w = AddRectangle(spread, "W");
};

TEST_F(Ungroup, ChildrenTakeTheGroupsPlaceTransformAndTextScale)
{
    g->SetFrameTextScale(Transform::Scale(3, 3));
    auto const before = Select({g});
    auto const command = MakeCounted<UngroupNodesCommand>();
    CheckLifeCycle(command);

    EXPECT_EQ(Tree(), "a H{b c} d W");
    EXPECT_EQ(SelectedNames(), (Strings{"a", "H", "d"}));
    // H's scale of 2 is followed by G's shift of 10, so x becomes 2x + 10: a point at 1 in H lies
    // at 12 on the spread before and after.
    EXPECT_EQ(h->GetTransform(), (Transform{2, 0, 10, 0, 2, 0}));
    EXPECT_EQ(h->GetFrameTextScale(), Transform::Scale(3, 3));
    EXPECT_EQ(command->CountStoredObjects(), 0u);

    Undo();
    EXPECT_EQ(NotificationNames(),
              (Strings{"DocumentStructureChanged", "NewSelection", "InvalidateDocument", "ChildrenChanged"}));
    EXPECT_EQ(FindNotification<NewSelectionNotification>()->GetCurrent(), before);
    // Inside G the contents span 20 by 20, and G's shift moves them to 10 to 30 across.
    EXPECT_EQ(FindNotification<InvalidateDocumentNotification>()->GetRects().begin()->rect,
              (Kernel::RectT<double>{10, 0, 30, 20}));
}

TEST_F(Ungroup, AGroupAndItsDescendantPickedInReverseAreDissolvedInDocumentOrder)
{
    Select({h, g});
    CheckLifeCycle(MakeCounted<UngroupNodesCommand>());
    EXPECT_EQ(Tree(), "a b c d W");
    // G goes first and leaves a, H and d selected. Then H drops out and its children join at the
    // end, giving a, d, b, c.
    EXPECT_EQ(SelectedNames(), (Strings{"a", "d", "b", "c"}));
}

TEST_F(Ungroup, AllDissolvesNestedGroupsInnermostFirst)
{
    Select({g, w});
    CheckLifeCycle(MakeCounted<UngroupAllNodesCommand>());
    EXPECT_EQ(Tree(), "a b c d W");
    // H is dissolved before G, so b and c come first. W is no group and drops out of the
    // selection.
    EXPECT_EQ(SelectedNames(), (Strings{"b", "c", "a", "d"}));
    EXPECT_EQ(b->GetTransform(), (Transform{2, 0, 10, 0, 2, 0}));
}

TEST_F(Ungroup, AllDissolvesAChainAsDeepAsTheTreeGoes)
{
    auto const top = AddGroup(spread, "T");
    Node* inner = top;
    // Stops with inner one level above the limit, leaving room for the rectangle. With a limit of
    // 5, a group at depth 3 gets a child at 4, and there 4 + 1 < 5 fails, so x lands at 5.
    while (inner->GetDepth() + 1 < Kernel::MaxTreeDepth)
        inner = AddGroup(inner, "");
    EXPECT_EQ(AddRectangle(inner, "x")->GetDepth(), Kernel::MaxTreeDepth);
    Select({top});
    CheckLifeCycle(MakeCounted<UngroupAllNodesCommand>());
    EXPECT_EQ(Tree(), "G{a H{b c} d} W x");
}

TEST_F(Ungroup, AllMovesChildrenOfTurnedGroupsInsideAHugeOne)
{
    // Products of the transforms round otherwise than the group's box: each child is still taken out, once its box
    // is found finite in every holder.
    auto const huge = AddGroup(spread, "U", Transform::Scale(1e300, 1e300));
    auto const turned = AddGroup(huge, "T", Transform{0.955, -0.296, 0.1, 0.296, 0.955, 0.7});
    auto const inner = AddGroup(turned, "I", Transform{0.136, 0.267, 0.3, -0.267, 0.136, 0.1});
    // With these sizes the coordinates reach about 1e301 under the huge scale, still far below the
    // largest double of about 1.8e308, so the boxes stay finite.
    AddRectangle(inner, "x", {0.5, 0.25, 3, 7});
    AddRectangle(turned, "y", {1, 1, 2, 9});
    Select({turned});
    CheckLifeCycle(MakeCounted<UngroupAllNodesCommand>());
    EXPECT_EQ(Tree(huge), "x y");
    EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
}

TEST_F(Ungroup, AllLeavesIdentifiedInstancesButLooksInsideThem)
{
    g->SetLinkMaster(w);
    // Linked and identified, G itself must stay, while H inside it is an ordinary group and is
    // still dissolved.
    g->SetGUID("instance");
    Select({g});
    CheckLifeCycle(MakeCounted<UngroupAllNodesCommand>());
    EXPECT_EQ(Tree(), "G{a b c d} W");
}

TEST_F(Ungroup, AnExcludedGroupStays)
{
    h->SetExcludedFromUngroup(true);
    Select({g, h});
    CheckLifeCycle(MakeCounted<UngroupNodesCommand>());
    EXPECT_EQ(Tree(), "a H{b c} d W");
    // H is now the one group left in the tree and it is excluded, so nothing remains to dissolve.
    EXPECT_FALSE(UngroupAllNodesCommand::CanApplyTo(controller->GetSelection()));
}

TEST_F(Ungroup, ALastGroupReturnsToItsOwnChildList)
{
    // H becomes the sole child of W's Clip list. No sibling marks its place there, so undo has to
    // return it to the right list and not just to the right parent.
    w->AddChildBack(NodeChildListType::Clip, h->RemoveFromParent());
    Select({h});
    CheckLifeCycle(MakeCounted<UngroupNodesCommand>());
    EXPECT_EQ(w->GetChildren(NodeChildListType::Clip), (std::vector{b, c}));
}

TEST_F(Ungroup, ConstraintsAreRelaxedOnlyOnRequest)
{
    auto const group = Add(spread, MakeCounted<ConstraintsGroupNode>());
    group->SetTransform(Transform::Scale(2, 4));
    auto const child = AddRectangle(group, "fixed");
    child->SetTransformConstraints(TransformConstraints::ScaleY);
    Select({group});

    // With the flag the child takes the group's full scale of 2 by 4 and keeps its constraint.
    // Without it, as below, the ScaleY constraint lets only the 4 through and the width factor
    // stays 1.
    CheckLifeCycle(MakeCounted<UngroupNodesCommand>(true));
    EXPECT_EQ(child->GetTransform(), Transform::Scale(2, 4));
    EXPECT_EQ(child->GetTransformConstraints(), TransformConstraints::ScaleY);
    // Brings the group back so that the second command has something to dissolve.
    Undo();

    // A stream without the flag loads as false, unlike the constructor's default.
    Execute(LoadWithFields(UngroupNodesCommand::GetTypeClassProperties(), [](auto&) {}));
    EXPECT_EQ(child->GetTransform(), Transform::Scale(1, 4));
}

TEST_F(Ungroup, BoxContentsComeOutUnselectedAndReturnToTheirSlot)
{
    auto const synced = Add(spread, MakeCounted<CloudSyncedNode>());
    auto const bare = Add(spread, MakeCounted<CloudSyncedNode>());
    AddRectangle(synced, "x");
    synced->AddChildBack(NodeChildListType::BoxContents, w->RemoveFromParent());
    // The command is not offered for these nodes, yet run directly it dissolves both. Select also
    // sets the selection that the run below works on. bare has no children and simply disappears.
    EXPECT_FALSE(UngroupNodesCommand::CanApplyTo(Select({synced, bare})));

    CheckLifeCycle(MakeCounted<UngroupNodesCommand>());
    EXPECT_EQ(Tree(), "G{a H{b c} d} x W");
    EXPECT_EQ(SelectedNames(), Strings{"x"});
}

TEST_F(Ungroup, EveryBoxContentsNodeComesOutAndGoesBackInItsOrderOnBothUndoPaths)
{
    auto const synced = Add(spread, MakeCounted<CloudSyncedNode>());
    AddRectangle(synced, "x");
    for (std::string const name : {"box1", "box2"})
        synced->AddChildBack(NodeChildListType::BoxContents, AddRectangle(spread, name)->RemoveFromParent());
    Select({synced});
    auto const before = Snapshot();

    CheckLifeCycle(MakeCounted<UngroupNodesCommand>());
    EXPECT_EQ(Tree(), "G{a H{b c} d} W x box1 box2");
    EXPECT_EQ(SelectedNames(), Strings{"x"});
    auto const after = Snapshot();
    // Each pass starts and ends with the command done. The first undoes with the live command, the
    // second with one read back from the saved history.
    for (bool const reload : {false, true}) {
        if (reload)
            Reload();
        ASSERT_TRUE(Undo());
        EXPECT_EQ(Snapshot(), before);
        // Fetched anew in each pass, because undo and reloading can put another object in this
        // place.
        auto const* const group = spread->GetLastChild();
        ASSERT_EQ(group->CountChildren(NodeChildListType::BoxContents), 2u);
        EXPECT_EQ(group->GetFirstChild(NodeChildListType::BoxContents)->GetDescription(), "box1");
        ASSERT_TRUE(Redo());
        EXPECT_EQ(Snapshot(), after);
    }
}

TEST_F(Ungroup, AnInstanceIsDetachedFirst)
{
    g->SetLinkMaster(w);
    // b lies two levels below G, so w has no linked nodes left only if detaching reaches the
    // descendants too.
    b->SetLinkMaster(w);
    Select({g});
    CheckLifeCycle(MakeCounted<UngroupNodesCommand>());
    EXPECT_TRUE(w->GetLinkedNodes().empty());
    Undo();
    EXPECT_EQ(b->GetLinkMaster(), w);
}

TEST_F(Ungroup, WithoutAGroupOnlyTheSelectionIsCleared)
{
    EXPECT_FALSE(UngroupNodesCommand::CanApplyTo(Select({w})));
    CheckLifeCycle(MakeCounted<UngroupNodesCommand>());
    EXPECT_TRUE(SelectedNames().empty());
    // One group among the selected nodes is enough.
    EXPECT_TRUE(UngroupNodesCommand::CanApplyTo(Select({w, h})));
}

TEST_F(Ungroup, UndoWithMissingRecordsOrNodesChangesNothing)
{
    auto const selection = Select({g});
    auto const before = Snapshot();
    using Records = std::vector<Commands::UngroupAllGroupRecord>;
    Counted<Node> const loose = MakeCounted<GroupNode>();
    // The cases are no records at all, a record without a group, one with a null child, and one
    // that would put G under its own descendant H.
    for (auto const& records : {Records{}, Records{{nullptr, spread, w, {{a}}}},
                                Records{{loose, spread, w, {{nullptr}}}}, Records{{g, h, nullptr, {{w}}}}}) {
        // Undo is called on a command that was loaded but never run, so the stored records alone
        // decide what it tries to restore.
        LoadWithFields(UngroupNodesCommand::GetTypeClassProperties(), [&](Kernel::OutSerialiser& out) {
            SaveClassArrayProperty(out, "UndR"_tag, records);
            SaveObjectProperty(out, "OSCo"_tag, selection);
        })->Undo();
        EXPECT_TRUE(Snapshot() == before);
    }
}

TEST_F(Ungroup, EveryTruncationOfASavedHistoryIsRefused)
{
    Select({g});
    Execute<UngroupAllNodesCommand>();
    auto const bytes = SaveDocumentAndHistory(*controller);
    // Tries each length from 0 up to one byte short of the whole, so 3 bytes would give 0, 1 and
    // 2. The number in the message is the count of bytes kept.
    for (auto end = bytes.begin(); end != bytes.end(); ++end)
        ASSERT_THROW(OpenDocument({bytes.begin(), end}), Kernel::LoadException) << end - bytes.begin();
}

} // namespace
