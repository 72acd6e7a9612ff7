/*
 * Runs AddChildNodesCommand through the DocumentTest fixture, first into a transformed group and
 * then into a spread that is itself the selection. The first test pairs it with a selection
 * command and leaves the steps to CheckLifeCycle; the second executes it alone and carries the
 * document with its history through Reload before Undo and Redo.
 */
#include "platform/stock/AddChildNodesCommand.h"
#include "platform/stock/CommandAndSetSelectionCommand.h"
#include "platform/stock/TransformCommand.h"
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
    // This node already hangs in the group, so it is the one that cannot be inserted; the expected
    // tree shows it once.
    add->AddNode(AddRectangle(group, "old"));
    add->AddNode(node);
    CheckLifeCycle(MakeCounted<CommandAndSetSelectionCommand>(add, Selection::CreateWithSingleObject(node)));

    EXPECT_EQ(Tree(), "G{old new}");
    // The node was made without a transform, so equal boxes mean that the insertion made up for
    // the transform of the group.
    EXPECT_EQ(node->GetSpreadBaseBox(), node->GetBaseBox());
    EXPECT_EQ(SelectedNames(), Strings{"new"});
}

TEST_F(AddChildNodes, ASpreadThatIsTheSelectionComesBackWithTheHistory)
{
    auto const second = MakeCounted<SpreadNode>(Kernel::RectT<double>{0, 0, 500, 500});
    ASSERT_TRUE(document->AddChildBack(NodeChildListType::Main, second));
    // The second spread holds what is added into the selection, and stays selected before and after.
    auto const selected = Selection::CreateWithSingleObject(second);
    controller->SetSelection(selected);
    auto const add =
        MakeCounted<AddChildNodesCommand>(AddChildNodesOptions{.mode = InsertionMode::InsideSelection}, selected);
    add->AddNode(MakeCounted<ShapeNode>(ShapeNode::Kind::Rectangle, Kernel::RectT<double>{0, 0, 8, 8}));
    add->AddNode(MakeCounted<ShapeNode>(ShapeNode::Kind::Ellipse, Kernel::RectT<double>{0, 0, 8, 8}));
    EXPECT_EQ(Execute(add), Outcome::Stacked);
    EXPECT_EQ(second->GetChildren().size(), 2u);

    auto const saved = SaveDocumentAndHistory(*controller);
    Reload();
    EXPECT_TRUE(SaveDocumentAndHistory(*controller) == saved);
    // Looked up anew, since second still points into the document from before Reload.
    auto const reopened = document->GetSpreads().at(1);
    ASSERT_TRUE(Undo());
    // The selection kept in the history must name the spread of the reopened document.
    EXPECT_EQ(controller->GetSelection()->GetFirstNode(), reopened);
    EXPECT_TRUE(reopened->GetChildren().empty());
    ASSERT_TRUE(Redo());
    EXPECT_EQ(reopened->GetChildren().size(), 2u);

    // What acts on the selection acts on what lies on a spread, not on the spread.
    auto const before = Snapshot();
    Execute<TransformCommand>(Geometry::Transform::Scale(2, 2), Selection::CreateWithSingleObject(reopened));
    EXPECT_TRUE(Snapshot() == before);
}

} // namespace
