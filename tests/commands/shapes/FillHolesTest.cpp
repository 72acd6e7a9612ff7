#include "commands/shapes/FillHolesCommand.h"
#include "platform/document/ArtboardNode.h"
#include "platform/document/ImageNode.h"
#include "platform/kernel/Abortable.h"
#include "tests/commands/shapes/ShapeTest.h"
#include "tests/support/Pixels.h"

namespace {

using namespace Testing;
using Commands::FillHolesCommand;
using testing::ElementsAre;
using FillHolesTest = ShapeTest;

// The command takes its mode as a bare bool; these two names keep the calls readable.
constexpr bool FillHoles = false;
constexpr bool RemoveLines = true;

// A 10 by 10 square around a 4 by 4 hole, so the area is 100 - 16 = 84, or 100 once the hole is
// filled. The inner box runs from 7 back to 3 in x, which winds it against the outer one and keeps
// it a hole under the non-zero rule too.
Outline MakeFrame()
{
    return MakeRectangles({{0, 0, 10, 10}, {7, 3, 3, 7}});
}

TEST_F(FillHolesTest, FillsTheVisibleShapesOfAGroupInPlace)
{
    auto const group = AddGroup(spread, "G");
    auto const shape = AddShape(group, MakeFrame(), Red);
    shape->SetContourOffset(2);
    auto const hidden = AddShape(group, MakeFrame(), Red);
    hidden->SetVisible(false);
    // The shape is reached twice, by itself and through its group, and must still come out as one
    // filled square.
    Select({group, shape});

    CheckLifeCycle(MakeCounted<FillHolesCommand>(FillHoles));
    EXPECT_EQ(CountSegments(*shape->GetCurves()), 4U);
    EXPECT_EQ(Area(shape), 100);
    // The offset is reset together with the new curves, so Undo has to bring back both.
    EXPECT_EQ(shape->GetContourOffset(), 0);
    EXPECT_EQ(Area(hidden), 84);
    EXPECT_THAT(NotificationNames(), ElementsAre("InvalidateDocument", "NodesDataChanged"));
    Undo();
    EXPECT_EQ(Area(shape), 84);
    EXPECT_EQ(shape->GetContourOffset(), 2);
}

TEST_F(FillHolesTest, RemovingInternalLinesKeepsHolesAndOuterTails)
{
    // The two squares share a 5 by 5 corner: 100 + 100 - 25 = 175, and the outline around both has
    // 8 sides.
    auto const overlap = AddShape(spread, MakeRectangles({{0, 0, 10, 10}, {5, 5, 15, 15}}), Red);
    auto const frame = AddShape(spread, MakeFrame(), Red);
    // Under the non-zero rule the shared corner of the squares is filled, while the opposite
    // windings of the frame cancel out to 0 inside its hole. The lines within the overlap are
    // therefore internal, and those around the hole are not.
    for (auto const& shape : {overlap, frame})
        shape->SetMutableCurvesWindingOrderMode(Geometry::WindingOrderMode::NonZero);
    auto const crossed = MakeFrame();
    // An open line that starts inside the square and leaves through its right side at (10, 1). The
    // part from x = 2 to x = 10 goes, and the tail by way of (14, 1) to (14, 4) stays.
    crossed->Add(MakePath({{2, 1}, {14, 1}, {14, 4}})->GetCurves().front());
    auto const unfilled = AddShape(spread, crossed);
    Select({overlap, frame, unfilled});

    CheckLifeCycle(MakeCounted<FillHolesCommand>(RemoveLines));
    EXPECT_EQ(CountSegments(*overlap->GetCurves()), 8U);
    EXPECT_EQ(Area(overlap), 175);
    EXPECT_EQ(Area(frame), 84);
    auto const& curves = unfilled->GetCurves()->GetCurves();
    // Without a fill the hole is no boundary either, so only the outer square and the tail are
    // left.
    ASSERT_EQ(curves.size(), 2U);
    EXPECT_EQ(CountSegments(Geometry::PolyCurveDbl(curves[0])), 4U);
    EXPECT_EQ(curves[1].GetStart(), (Geometry::Point{10, 1}));
    EXPECT_EQ(curves[1].GetEnd(), (Geometry::Point{14, 4}));
}

TEST_F(FillHolesTest, AShapeThatCannotBeEditedIsReplacedWhereItLies)
{
    auto const group = AddGroup(spread, "G", Geometry::Transform::Translation(100, 0));
    auto const pixels = MakePattern(Raster::Format::RGBA8, 6, 4);
    auto const image = Add(group, MakeCounted<ImageNode>(pixels), "image");
    image->SetTransform(Geometry::Transform::Scale(2, 2));
    image->SetContourOffset(2);
    image->SetCompoundOperation(CompoundOperation::Xor);
    Select({AddText("kept"), image});

    CheckLifeCycle(MakeCounted<FillHolesCommand>(FillHoles));
    // The image was selected last, so its replacement is the last node of the new selection; the
    // cast shows that it is a polygon now.
    auto const replacement = CachedInterfaceCast<PolyCurveNode>(controller->GetSelection()->GetNodes().back());
    ASSERT_TRUE(replacement);
    EXPECT_EQ(Tree(), "G{image} text");
    EXPECT_THAT(SelectedNames(), ElementsAre("text", "image"));
    // The 6 by 4 pixels are doubled to 12 by 8 by the image's own scale and moved by 100 by its
    // group.
    EXPECT_EQ(replacement->GetSpreadBaseBox(), (Box{100, 0, 112, 8}));
    EXPECT_TRUE(SamePixels(*replacement->GetBrushFillDescriptor()->GetImage(), *pixels));
    EXPECT_EQ(replacement->GetContourOffset(), 0);
    EXPECT_EQ(replacement->GetCompoundOperation(), CompoundOperation::Xor);
    EXPECT_THAT(NotificationNames(), ElementsAre("DocumentStructureChanged", "NewSelection", "InvalidateDocument",
                                                 "NodesDataChanged", "ChildrenChanged"));
}

TEST_F(FillHolesTest, LeavesAloneWhatTheModeDoesNotApplyTo)
{
    auto const hidden = AddGroup(spread, "hidden");
    hidden->SetVisible(false);
    auto const artboard = Add(spread, MakeCounted<ArtboardNode>(Box{0, 0, 50, 50}), "artboard");
    artboard->SetBrushFillDescriptor(Red);
    // A fill with an alpha of 0.001 counts as no fill, and a shape inside a hidden group is left
    // out although it is visible itself. The filled frame has no internal lines to remove, since
    // the edge of its hole is a boundary.
    std::pair<Counted<Node>, bool> const cases[] = {
        {artboard, FillHoles},
        {artboard, RemoveLines},
        {AddShape(spread, MakeFrame()), FillHoles},
        {AddShape(spread, MakeFrame(), MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{.alpha = 0.001F})),
         FillHoles},
        {AddShape(hidden, MakeFrame(), Red), FillHoles},
        {AddShape(spread, MakeFrame(), Red), RemoveLines},
        {AddText("O"), RemoveLines},
    };
    for (auto const& [node, mode] : cases) {
        EXPECT_FALSE(FillHolesCommand::CanApplyTo(Select({node}), mode));
        ExpectNotStacked(MakeCounted<FillHolesCommand>(mode));
    }
}

/// Shows an outline although it has no curves of its own, and tells when it is asked for it.
struct StandInNode : PolyCurveNode
{
    Counted<Geometry::PolyCurveDbl const> GetPresentationCurves() const override
    {
        Kernel::SetAborted(abortWhenAsked);
        return MakeFrame();
    }

    // Not owned: it points at the abort flag of a command, which has to outlive the last reading
    // of this outline.
    bool* abortWhenAsked = nullptr;
};

TEST_F(FillHolesTest, AShapeWithoutCurvesOfItsOwnIsRemovedAndPutBack)
{
    AddRectangle(spread, "a");
    // The siblings on both sides make the node's place among them matter when it is put back.
    auto const shape = Add(spread, MakeCounted<StandInNode>(), "b");
    AddRectangle(spread, "c");
    Select({shape});
    CheckLifeCycle(MakeCounted<FillHolesCommand>(RemoveLines), {.storedCommand = false});
    EXPECT_EQ(Tree(), "a c");
}

TEST_F(FillHolesTest, ShapesDoneBeforeAnAbortStayDone)
{
    auto const command = MakeCounted<FillHolesCommand>(FillHoles);
    auto const first = AddShape(spread, MakeFrame(), Red);
    auto const second = Add(spread, MakeCounted<StandInNode>());
    second->SetBrushFillDescriptor(Red);
    second->abortWhenAsked = command->GetProgressAbortPointer();
    auto const third = AddShape(spread, MakeFrame(), Red);
    Select({first, second, third});
    EXPECT_EQ(Execute(command), Outcome::Stacked);
    EXPECT_EQ(Area(first), 100);
    EXPECT_EQ(Area(third), 84);
    EXPECT_EQ(spread->CountChildren(), 3U);
}

} // namespace
