/*
 * Checks that flipping mirrors the transforms of a spread's children, and that undo, redo and
 * reloaded commands use stored records only where these still fit the document. The fixture
 * supplies a moved child and a group with a full affine transform; the tests then compare the
 * child's transform or a snapshot of the whole document.
 */
#include "raster/effects/flipcanvas/FlipCanvasCommand.h"
#include "tests/support/DocumentTest.h"

using Commands::FlipCanvasCommand;
using Geometry::Transform;

namespace {

class FlipCanvas : public DocumentTest
{
protected:
    FlipCanvas() : DocumentTest({100, 0, 900, 600})
    {
        child->SetTransform(Transform::Translation(100, 50));
        AddRectangle(AddGroup(spread, "group", {0.1, 0.2, 0.3, 0.4, 0.5, 0.7}), "inner");
    }

    Counted<Node> child = AddRectangle(spread, "child");
};

TEST_F(FlipCanvas, MirrorsTheChildrenAboutHalfTheSizeFromZero)
{
    CheckLifeCycle(MakeCounted<FlipCanvasCommand>(true));
    // The spread is 800 wide, so x becomes 800 - x and 100 turns into 700. The spread's left edge
    // at 100 plays no part: mirroring about the box's own centre would give 900.
    EXPECT_EQ(child->GetTransform(), (Transform{-1, 0, 700, 0, 1, 50}));
    EXPECT_EQ(NotificationNames(), (Strings{"InvalidateDocumentAll", "NewSelection"}));
    Undo();

    auto const preview = FlipCanvasCommand(false).Clone();
    preview->SetPreview(true);
    Execute(preview);
    // Vertically the height of 600 counts, so 50 becomes 600 - 50 = 550.
    EXPECT_EQ(child->GetTransform(), (Transform{1, 0, 100, 0, -1, 550}));
    EXPECT_FALSE(FindNotification<InvalidateDocumentAllNotification>()->IsPreview());
    EXPECT_TRUE(FindNotification<NewSelectionNotification>()->IsPreview());
}

TEST_F(FlipCanvas, StoredRecordsAreUsedOnlyWhereTheyFit)
{
    auto const command = MakeCounted<FlipCanvasCommand>(true);
    Execute(command);
    auto const flipped = Snapshot();

    auto const partial = LoadCommand(*controller, SaveCommand(*controller, *command, Kernel::SaveMode::Partial));
    partial->Undo();
    partial->Redo();
    EXPECT_TRUE(Snapshot() == flipped);

    // Done again, it forgets the records that it was loaded with.
    Execute(LoadCommand(*controller, SaveCommand(*controller, *command)));
    Undo();
    EXPECT_TRUE(Snapshot() == flipped);

    // With the spread out of the document, none of the three calls moves the child, which keeps
    // the 700 of the first flip.
    spread->RemoveFromParent();
    command->Undo();
    command->Do();
    command->Redo();
    EXPECT_EQ(child->GetTransform().tx, 700);
}

} // namespace
