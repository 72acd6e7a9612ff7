/*
 * Drives the wrap shape command both ways: from a node to its wrap shape, and from a wrap shape
 * back to the node that holds it. The command takes its target from the selection, so in the first
 * test each later run works on what the run before it left selected, and the order of the runs
 * matters. Results are read back from the selection, the child lists and the notifications.
 */
#include "commands/shapes/EditWrapShapeCommand.h"
#include "tests/support/DocumentTest.h"

namespace {

using Commands::EditWrapShapeCommand;
using Box = Kernel::RectT<double>;

class EditWrapShapeTest : public DocumentTest
{
protected:
    ToolId RecommendedTool() const { return FindNotification<RecommendSpecificToolNotification>()->GetTool(); }
};

TEST_F(EditWrapShapeTest, MakesAWrapShapeOnceAndTogglesBetweenItAndItsOwner)
{
    auto const owner = AddRectangle(AddGroup(spread, "G", Geometry::Transform::Translation(100, 0)), "owner");
    owner->SetTransform(Geometry::Transform::Scale(2, 2));
    Select({owner});
    auto const command = MakeCounted<EditWrapShapeCommand>();
    CheckLifeCycle(command);
    auto const wraps = owner->GetChildren(NodeChildListType::Wrap);
    ASSERT_EQ(wraps.size(), 1U);
    // The rectangle is 10 by 10: its own scale of 2 makes that 20 by 20, and the group moves it
    // 100 to the right.
    EXPECT_EQ(wraps[0]->GetSpreadBaseBox(), (Box{100, 0, 120, 20}));
    EXPECT_EQ(owner->GetTextWrapStyle(), Story::WrapStyle::Type::Tight);
    EXPECT_EQ(controller->GetSelection()->GetNodes(), wraps);
    EXPECT_EQ(RecommendedTool(), ToolId::Node);
    std::vector<Counted<Node>> added;
    command->GetNewNodes(added);
    EXPECT_EQ(added, wraps);

    CheckLifeCycle(MakeCounted<EditWrapShapeCommand>());
    EXPECT_EQ(SelectedNames(), Strings{"owner"});
    EXPECT_EQ(RecommendedTool(), ToolId::Move);

    CheckLifeCycle(MakeCounted<EditWrapShapeCommand>());
    EXPECT_EQ(controller->GetSelection()->GetNodes(), wraps);
    // Still the one shape from the first run, so the third run selected it again instead of adding
    // another.
    EXPECT_EQ(owner->GetChildren(NodeChildListType::Wrap), wraps);
}

TEST_F(EditWrapShapeTest, NeedsOneNodeThatIsNotPinned)
{
    auto const canExecute = [&](std::vector<Counted<Node>> const& nodes) {
        Select(nodes);
        return EditWrapShapeCommand::CanExecute(controller);
    };
    auto const empty = AddGroup(spread, "empty");
    auto const pinned = MakeCounted<ShapeNode>();
    empty->AddChildBack(NodeChildListType::Pinned, pinned);
    EXPECT_FALSE(canExecute({pinned}));
    EXPECT_FALSE(canExecute({empty, AddRectangle(spread, "other")}));
    EXPECT_FALSE(canExecute({}));
    // With nothing selected the command still recommends a tool, but sends no other notification.
    Execute<EditWrapShapeCommand>();
    EXPECT_EQ(NotificationNames(), Strings{"RecommendSpecificTool"});

    EXPECT_TRUE(canExecute({empty}));
    Execute<EditWrapShapeCommand>();
    // The group holds nothing in its main list to outline, so its wrap shape gets an empty box.
    EXPECT_EQ(empty->GetFirstChild(NodeChildListType::Wrap)->GetBaseBox(), Box{});
}

} // namespace
