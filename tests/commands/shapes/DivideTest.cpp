/*
 * Checks the command that cuts the selected shapes along each other's outlines and replaces them
 * with the pieces. Divide selects the nodes and runs the command through CheckLifeCycle, leaving
 * the pieces in place, and Pieces then reports them by colour and area. Most inputs are squares of
 * area 100, so expected areas follow from simple overlaps. Later tests cover clips, images,
 * compounds, text, cancelling, and input that has to be refused or leave the document as it was.
 */
#include "commands/shapes/DivideShapesCommand.h"
#include "platform/document/ArtboardNode.h"
#include "platform/document/CompoundCurveNode.h"
#include "platform/document/ImageNode.h"
#include "tests/commands/shapes/ShapeTest.h"
#include "tests/support/Pixels.h"

namespace {

using namespace Testing;
using Commands::DivideShapesCommand;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

class DivideTest : public ShapeTest
{
protected:
    void Divide(std::vector<Counted<Node>> const& nodes, bool retainAll = false)
    {
        Select(nodes);
        CheckLifeCycle(MakeCounted<DivideShapesCommand>(retainAll));
    }

    /// The colour and area of each child, as in "red 75"; "none" stands for no fill.
    static Strings Pieces(Node const* parent)
    {
        Strings pieces;
        for (auto const& child : parent->GetChildren()) {
            auto const& fill = AsShape(child).GetBrushFillDescriptor();
            // Any fill other than these two also reads as "none", so tests with other colours look
            // at the fill directly.
            std::string const colour = fill == Red ? "red " : fill == Blue ? "blue " : "none ";
            pieces.push_back(colour + std::to_string(std::lround(Area(child))));
        }
        return pieces;
    }

    static Counted<Node> Clip(Node* owner, Counted<Node> const& clip)
    {
        owner->AddChildBack(NodeChildListType::Clip, clip);
        return clip;
    }

    static Counted<Node> MakeBox(Box const& box) { return MakeShape(MakeRectangles({box})); }

    Counted<PolyCurveNode> AddSquare(Node* parent, double corner, Fill const& fill)
    {
        // The square measures 10 by 10, so an untouched one is reported with an area of 100.
        return AddShape(parent, MakeRectangles({{corner, corner, corner + 10, corner + 10}}), fill);
    }
};

TEST_F(DivideTest, PiecesTakeThePlacesOfTheirShapes)
{
    auto const group = AddGroup(spread, "G", Geometry::Transform::Translation(100, 0));
    auto const red = AddSquare(group, 0, Red);
    AddSquare(group, 50, nullptr);
    auto const blue = AddSquare(group, 0, Blue);
    // Moves blue to 5..15, so it shares a 5 by 5 corner with red. That corner of 25 goes to blue,
    // which leaves 75 for each of the others.
    blue->SetTransform(Geometry::Transform::Translation(5, 5));
    auto const before = group->GetChildren();

    // Selected in reverse, to show that the order of the pieces comes from the tree: red's piece
    // stays before the unselected square and blue's pieces come after it.
    Divide({blue, red});
    auto const pieces = Pieces(group);
    ASSERT_THAT(pieces, UnorderedElementsAre("red 75", "none 100", "blue 25", "blue 75"));
    EXPECT_THAT(std::span(pieces).first(2), ElementsAre("red 75", "none 100"));
    EXPECT_EQ(group->GetFirstChild()->GetSpreadBaseBox(), (Box{100, 0, 110, 10}));
    // Pieces stay in the coordinates of their shape, so they keep blue's shift of 5 and are not
    // moved to the origin of the group.
    EXPECT_EQ(group->GetLastChild()->GetTransform(), blue->GetTransform());
    EXPECT_EQ(controller->GetSelection()->size(), 3U);
    EXPECT_THAT(NotificationNames(),
                ElementsAre("DocumentStructureChanged", "InvalidateDocument", "NewSelection", "ChildrenChanged"));
    Undo();
    EXPECT_EQ(group->GetChildren(), before);
}

TEST_F(DivideTest, AShapeTakesPartOnceHoweverItIsSelected)
{
    auto const group = AddGroup(spread, "G");
    auto const red = AddSquare(group, 0, Red);
    auto const inner = AddSquare(red, 2, Blue);
    // Red overlaps its child in an 8 by 8 area, yet neither is cut: only the outermost shape takes
    // part, and its child moves along whole.
    Divide({group, red, inner});
    EXPECT_THAT(Pieces(group), ElementsAre("red 100"));
    EXPECT_THAT(Pieces(group->GetFirstChild()), ElementsAre("blue 100"));
}

TEST_F(DivideTest, EdgesBecomeNodesOnRequestOrWhenThereIsNoArea)
{
    // The outlines cross at two points, which gives three areas and four edges without fill, seven
    // nodes in all.
    Divide({AddSquare(spread, 0, Red), AddSquare(spread, 5, Red)}, true);
    EXPECT_THAT(Pieces(spread),
                testing::AllOf(testing::SizeIs(7), testing::Contains(testing::StartsWith("none")).Times(4)));

    // Two open lines crossing at (5, 5) enclose nothing, so their four halves become nodes even
    // without retainAll, and each keeps the fill of its line.
    for (auto const& [fill, piece] : {std::pair{Fill(), "none 0"}, std::pair{Red, "red 0"}}) {
        auto const group = AddGroup(spread, "G");
        Divide({AddShape(group, MakePath({{0, 5}, {10, 5}}), fill), AddShape(group, MakePath({{5, 0}, {5, 10}}))});
        EXPECT_THAT(Pieces(group), testing::AllOf(testing::SizeIs(4), testing::Contains(piece)));
    }
}

TEST_F(DivideTest, OnlyWhatTheClipsLeaveTakesPart)
{
    auto const divideClipped = [&](std::vector<Counted<Node>> const& clips) {
        // The shift of the group would show up in the areas if shape and clips were compared in
        // different coordinates.
        auto const group = AddGroup(spread, "G", Geometry::Transform::Translation(7, 3));
        auto const shape = AddSquare(group, 0, Red);
        for (auto const& clip : clips)
            Clip(shape, clip);
        Divide({shape});
        // The clips are already worked into the outlines, so pieces must not carry them along. The
        // first test covers a group left empty.
        EXPECT_FALSE(group->HasChildren() && group->GetFirstChild()->HasChildren(NodeChildListType::Clip));
        return Pieces(group);
    };
    // Several clips add up: together they show 0..6 by 0..5 of the square, an area of 30. A clip
    // that misses the square leaves no piece.
    EXPECT_THAT(divideClipped({MakeBox({-5, 0, 4, 5}), MakeBox({2, 0, 6, 5})}), ElementsAre("red 30"));
    EXPECT_THAT(divideClipped({MakeBox({20, 20, 30, 30})}), ElementsAre());

    auto const members = MakeCounted<GroupNode>();
    AddSquare(members, 0, nullptr)->SetVisible(false);
    // A clip group without a visible member does not clip at all. It is cloned because members
    // gets more children below and is used again.
    EXPECT_THAT(divideClipped({members->Clone()}), ElementsAre("red 100"));
    AddSquare(AddGroup(members, "flattened"), -8, nullptr);
    auto const clipped = AddGroup(members, "clipped");
    AddSquare(clipped, 5, nullptr);
    Clip(clipped, MakeBox({0, 0, 8, 8}));
    // The square at -8 reaches 2 into red and leaves 2 * 2 = 4. The one at 5 is cut at 8 by the
    // clip of its own group and leaves 3 * 3 = 9.
    EXPECT_THAT(divideClipped({members}), UnorderedElementsAre("red 4", "red 9"));

    auto const unfilledClip = MakeBox({0, 0, 5, 5});
    // An unfilled shape that has a clip of its own shows nothing, so neither its 25 nor the 16
    // inside its clip remains.
    Clip(unfilledClip, MakeBox({0, 0, 4, 4}));
    EXPECT_THAT(divideClipped({unfilledClip}), ElementsAre());
}

TEST_F(DivideTest, ALineKeepsWhatLiesInsideItsClips)
{
    auto const line = AddShape(spread, MakePath({{0, 5}, {20, 5}}));
    Clip(line, MakeBox({2, 0, 6, 10}));
    Clip(line, MakeBox({4, 0, 9, 10}));
    Divide({line});
    ASSERT_EQ(spread->CountChildren(), 1U);
    // The clips overlap between 4 and 6, but the line is not split there: a single piece runs from
    // 2 to 9.
    EXPECT_EQ(spread->GetFirstChild()->GetSpreadBaseBox(), (Box{2, 5, 9, 5}));
}

TEST_F(DivideTest, ImagesGoIntoEveryPieceButMembersOfACompoundDoNot)
{
    auto const holder = AddSquare(spread, 0, nullptr);
    Add(holder, MakeCounted<ImageNode>(MakePattern(Raster::Format::RGBA8, 4, 4)), "image");
    auto const compound = Add(spread, MakeCounted<CompoundCurveNode>());
    compound->SetBrushFillDescriptor(Blue);
    AddSquare(compound, 20, nullptr);
    // Takes 5 by 5 out of the first member, so the compound counts as one blue shape of 75. Its
    // members have no fill and must not appear as pieces.
    AddSquare(compound, 25, nullptr)->SetCompoundOperation(CompoundOperation::Subtract);
    // The line at x = 4 cuts the holder into 40 and 60. Its ends stick out but enclose no area, so
    // nothing is left of them.
    Divide({holder, compound, AddShape(spread, MakePath({{4, -1}, {4, 11}}))});
    EXPECT_EQ(Tree(), "{image} {image} ");
    EXPECT_THAT(Pieces(spread), UnorderedElementsAre("none 40", "none 60", "blue 75"));
}

TEST_F(DivideTest, TextKeepsItsColoursHolesCurvesAndLineWeight)
{
    auto const text = AddText("");
    text->SetBrushFillDescriptor(MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{1, 1, 1}));
    text->SetFrameTextScale(Geometry::Transform::Scale(3, 3));
    auto const line = MakeCounted<Renderer::LineStyleDescriptor>(MakeCounted<Renderer::LineStyle>(0.5));
    // Makes the text scale of 3 count for the line, so the pieces need a weight of 0.5 * 3 = 1.5
    // to look the same.
    line->SetScaleWithObject(true);
    Story::GlyphSink sink(text->GetMutableStory());
    for (auto const& [character, fill] : {std::pair{U'O', Red}, std::pair{U'L', Blue}}) {
        auto const atts = MakeCounted<Story::GlyphAtts>();
        atts->fill = fill;
        atts->lineStyle = line;
        sink.SetGlyphAtts(atts);
        sink.Add(Story::Glyph::ForCharacter(character));
    }
    // Hands the glyphs to the story, which has to happen before the curves are measured.
    sink.Flush();
    auto const glyphBox = text->GetPresentationCurves()->GetBoundingBox();

    Divide({text});
    // Later runs stand in front of earlier ones, each followed by its edges.
    auto const pieces = spread->GetChildren();
    ASSERT_EQ(pieces.size(), 8U);
    EXPECT_EQ(AsShape(pieces[0]).GetBrushFillDescriptor(), Blue);
    auto const& letterO = AsShape(pieces[2]);
    EXPECT_EQ(letterO.GetBrushFillDescriptor(), Red);
    EXPECT_EQ(letterO.GetLineStyleDescriptor()->GetWeight(), 1.5);
    EXPECT_NEAR(letterO.GetSpreadBaseBox().left, glyphBox.left, 1e-6);
    // One curve for the outline and one for the hole. The count of 16 segments shows that the
    // curves were not broken up into many short lines.
    EXPECT_EQ(letterO.GetPresentationCurves()->GetCurves().size(), 2U);
    EXPECT_EQ(CountSegments(*letterO.GetPresentationCurves()), 16U);
    // The letters are cut out of the frame's background, which the ring of the O parts into two
    // pieces; all four together fill the frame of 500 by 200.
    EXPECT_NEAR(Area(pieces[0]) + Area(pieces[2]) + Area(pieces[5]) + Area(pieces[6]), 500 * 200, 0.1);
}

TEST_F(DivideTest, CancellingAtAnyPointChangesNothing)
{
    auto const red = AddSquare(spread, 0, Red);
    // Gives red a clip group, so that working out the clips is among the steps that get cancelled.
    AddSquare(Clip(red, MakeCounted<GroupNode>()), 1, Red);
    Select({red, AddSquare(spread, 5, Blue)});
    auto const before = Snapshot();
    int cancelled = 0;
    // Each round aborts one progress report later than the round before, until the command gets
    // through. Each aborted run must leave the document unchanged and nothing to undo.
    for (;; ++cancelled) {
        // The listener counts down its own copy, so the loop counter keeps its value for the
        // messages and the next round.
        controller->SetProgressListener([left = cancelled](DomainCommand const& command, float) mutable {
            if (left-- == 0)
                Kernel::SetAborted(command.GetProgressAbortPointer());
        });
        if (Execute<DivideShapesCommand>(false) == Outcome::Stacked)
            break;
        ASSERT_TRUE(Snapshot() == before) << cancelled;
        ASSERT_FALSE(Undo());
    }
    // Guards the test itself: with few progress reports the loop would end early and prove little.
    EXPECT_GE(cancelled, 9);
}

TEST_F(DivideTest, AFailedDivisionChangesNothing)
{
    Select({AddSquare(spread, 0, Red), AddSquare(spread, std::nan(""), Red)});
    ExpectNotStacked(MakeCounted<DivideShapesCommand>(false));
    // Both points are the same, so the path has neither area nor length to make a piece from.
    Select({AddShape(spread, MakePath({{1, 1}, {1, 1}}), Red)});
    ExpectNotStacked(MakeCounted<DivideShapesCommand>(false));
    Select({AddGroup(spread, "empty")});
    ExpectNotStacked(MakeCounted<DivideShapesCommand>(false));
}

TEST_F(DivideTest, NeedsAShapeAndNoArtboardOrSpecialisedChild)
{
    auto const group = AddGroup(spread, "G");
    auto const shape = AddSquare(group, 0, Red);
    auto const wrap = MakeBox({0, 0, 1, 1});
    // A wrap child does not keep its owner from being divided; only selecting the wrap itself
    // does.
    shape->AddChildBack(NodeChildListType::Wrap, wrap);
    EXPECT_TRUE(DivideShapesCommand::CanApplyTo(Select({shape})));
    EXPECT_FALSE(DivideShapesCommand::CanApplyTo(Select({shape, Add(spread, MakeCounted<ArtboardNode>())})));
    EXPECT_FALSE(DivideShapesCommand::CanApplyTo(Select({shape, wrap})));
    // Runs on the selection left by the check above, shape and wrap, and so has to fail as
    // CanApplyTo said.
    ExpectNotStacked(MakeCounted<DivideShapesCommand>(false));

    auto const command = MakeCounted<DivideShapesCommand>(false, Select({group}));
    command->MarkUntrusted();
    EXPECT_EQ(Execute(command), Outcome::Refused);
    EXPECT_TRUE(command->WasRefusedFor(DomainCommand::Refusal::NotApplicable));
}

TEST_F(DivideTest, ADamagedStoredCommandIsRefusedOrChangesNothing)
{
    using Nodes = std::vector<Counted<Node>>;
    auto const shape = AddSquare(spread, 0, Red);
    auto const load = [&](Nodes const& parents) {
        return LoadWithFields(DivideShapesCommand::GetTypeClassProperties(), [&](Kernel::OutSerialiser& out) {
            out.SaveType("InvR"_tag, Box{1, 2, 3, 4});
            SaveObjectArrayProperty(out, "NewN"_tag, Nodes{shape});
            SaveObjectArrayProperty(out, "NewP"_tag, parents);
            SaveObjectArrayProperty(out, "NewL"_tag, Nodes(1));
        });
    };
    // One new node without a parent entry is a mismatch that loading already rejects.
    EXPECT_THROW(load({}), Kernel::LoadException);

    // Here the counts match but the parent is null, so the command loads and Undo has to leave the
    // shape where it is.
    auto const command = load(Nodes(1));
    command->Undo();
    EXPECT_EQ(Tree(), "shape");
    // The stored rectangle is still reported for redrawing, although Undo changed nothing in the
    // tree.
    command->Notify(notifications);
    EXPECT_EQ(FindNotification<InvalidateDocumentNotification>()->GetRects().begin()->rect, (Box{1, 2, 3, 4}));
}

} // namespace
