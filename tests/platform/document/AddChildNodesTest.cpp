#include "platform/stock/AddChildNodesCommand.h"
#include "platform/stock/CommandAndSetSelectionCommand.h"
#include "tests/support/DocumentTest.h"

namespace {

using AddChildNodes = DocumentTest;

TEST_F(AddChildNodes, KeepsTheirPlaceOnTheSpreadAndDropsWhatCannotBeInserted)
{
    auto const group = AddGroup(spread, "G", Geometry::Transform{2, 0, 10, 0, 2, 0});
    auto const node = MakeCounted<ShapeNode>(ShapeNode::Kind::Rectangle, Kernel::RectT<double>{0, 0, 8, 8});
    node->SetUserDescription("new");
    auto const add = MakeCounted<AddChildNodesCommand>(
        AddChildNodesOptions{false, NodeChildListType::Main, InsertionMode::InsideSelection}, Select({group}));
    add->AddNode(AddRectangle(group, "old"));
    add->AddNode(node);
    CheckLifeCycle(MakeCounted<CommandAndSetSelectionCommand>(add, Selection::CreateWithSingleObject(node)));

    EXPECT_EQ(Tree(), "G{old new}");
    EXPECT_EQ(node->GetSpreadBaseBox(), node->GetBaseBox());
    EXPECT_EQ(SelectedNames(), Strings{"new"});
}

} // namespace
