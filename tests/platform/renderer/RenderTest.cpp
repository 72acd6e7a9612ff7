/*
 * Draws small scenes into pixel blocks and checks single pixels, rows written as strings, or the
 * agreement of blocks drawn apart. The tests add nodes to a spread, and the fixture draws the part
 * asked for with a new engine each time, so a test can change a node, the format or the resampler
 * between two draws and see the effect. Many shapes end on whole pixels, so that the expected row
 * can be read off from their coordinates.
 */
#include "platform/document/CompoundCurveNode.h"
#include "platform/document/ImageNode.h"
#include "platform/document/TextNode.h"
#include "platform/document/rendering/DynamicNodeRenderingEngine.h"
#include "tests/support/RasterTest.h"

#include <cmath>

using Geometry::Transform;
using Box = Kernel::RectT<double>;
using namespace Raster;
using namespace Renderer;
using namespace Testing;

namespace {

Counted<FillDescriptor> Solid(Colour colour = {})
{
    return MakeCounted<FillDescriptor>(colour);
}

Counted<ShapeNode> MakeBox(Box const& box, Colour colour = {})
{
    auto shape = MakeCounted<ShapeNode>(ShapeNode::Kind::Rectangle, box);
    shape->SetBrushFillDescriptor(Solid(colour));
    return shape;
}

Counted<PolyCurveNode> MakeLine(Geometry::Point from, Geometry::Point to)
{
    Geometry::CurveDbl path(from);
    path.LineTo(to);
    return MakeCounted<PolyCurveNode>(MakeCounted<Geometry::PolyCurveDbl>(path));
}

/// Returns the line, still to be changed.
Counted<LineStyleDescriptor> Stroke(CurvesNode& node, LineStyle const& style, Colour colour = {})
{
    // The line gets a style of its own, so changing the caller's style afterwards has no effect
    // until it is passed here again. The descriptor returned is the one that the node holds.
    auto line = MakeCounted<LineStyleDescriptor>(MakeCounted<LineStyle>(style));
    node.SetLineStyleDescriptor(line);
    node.SetPenFillDescriptor(Solid(colour));
    return line;
}

class Render : public RasterTest
{
protected:
    // The origin passed to the engine puts the corner of the rectangle at the block's pixel 0, 0,
    // so what is read from a block counts from there and not from the spread's origin.
    DynamicBuffer Draw(PixelRect const& rect) const
    {
        DynamicBuffer block(rect.Width(), rect.Height(), format);
        DynamicNodeRenderingEngine(spread, {.target = settings}).Draw(block, {rect.left, rect.top});
        return block;
    }

    Pixel At(int x, int y) const { return PixelAt(Draw({x, y, x + 1, y + 1}), 0, 0); }

    /// The first pixels of a row: '.' for nothing, 'r', 'g' or 'b' for that colour, '#' for black, '?' if not opaque.
    std::string Row(int y, int length = 12) const
    {
        auto const block = Draw({0, y, length, y + 1});
        std::string row;
        for (int x = 0; x < length; ++x) {
            auto const p = PixelAt(block, x, 0);
            // Alpha is tested first, then red before green before blue, so an opaque mixture shows
            // as its first channel that is not zero. The comparison with 255 needs a format of 8
            // bits.
            row += p[3] == 0 ? '.' : p[3] < 255 ? '?' : p[0] ? 'r' : p[1] ? 'g' : p[2] ? 'b' : '#';
        }
        return row;
    }

    // Both are read by each draw, so a test sets them just before the draw that they are for.
    Format format = Format::RGBA8;
    BitmapRenderTarget::Settings settings;
};

TEST_F(Render, BlendsWithStraightAlphaAtTheTargetsDepth)
{
    // Blue at half alpha over red at half alpha leaves red a quarter and blue a half of the whole,
    // hence alpha of about 0.75 and colours of 1/3 and 2/3: 85 and 170. Blue covers only half of
    // pixel 2, so its alpha there is 0.5 * 0.5, which is 64.
    Add(spread, MakeBox({0, 0, 2, 1}, {1, 0, 0, 0.5}));
    Add(spread, MakeBox({1, 0, 2.5, 1}, {0, 0, 1, 0.5}));
    EXPECT_EQ(At(0, 0), (Pixel{255, 0, 0, 128}));
    EXPECT_EQ(At(1, 0), (Pixel{85, 0, 170, 192}));
    EXPECT_EQ(At(2, 0), (Pixel{0, 0, 255, 64}));
    format = Format::RGBA16;
    EXPECT_EQ(At(1, 0), (Pixel{21845, 0, 43690, 49152}));
    format = Format::CMYKA8;
    EXPECT_EQ(At(0, 0), (Pixel{0, 255, 255, 0, 128}));

    format = Format::RGBAUF;
    // Values outside 0 to 1 must survive blending in floats: half-transparent black halves 7 and
    // -2 to 3.5 and -1.
    AddLayer(MakeBitmap(Format::RGBAUF, 1, 1, {7, -2, 0, 1}));
    AddLayer(MakeBitmap(Format::AF, 1, 1, Pixel{0.5}));
    EXPECT_EQ(At(0, 0), (Pixel{3.5, -1, 0, 1}));
}

TEST_F(Render, FollowsGroupsVisibilityAndClips)
{
    // The group's shift applies after the scale of red: 0 to 5 becomes 0 to 10, then 1 to 11.
    // Green inherits both, so its 3 to 9 becomes 7 to 19, and its parent's shape cuts it off at
    // 11.
    auto const group = AddGroup(spread, "group", Transform::Translation(1, 0));
    auto const red = Add(group, MakeBox({0, 0, 5, 1}, {1, 0, 0}));
    red->SetTransform(Transform::Scale(2, 1));
    auto const green = Add(red, MakeBox({3, 0, 9, 1}, {0, 1, 0}));
    EXPECT_EQ(Row(0), ".rrrrrrgggg.");

    // A group clips to all that it holds, and two clips to what they share.
    auto const either = MakeCounted<GroupNode>();
    // With the group's shift these let through 2 to 4 and 6 to 10.
    AddRectangle(either, "unfilled", {1, 0, 3, 1});
    AddRectangle(either, "unfilled", {5, 0, 9, 1});
    group->AddChildBack(NodeChildListType::Clip, either);
    // The mask covers 1 to 9 on the spread. Its last pixel, at 8, has an alpha of 9 and so shows
    // as '?', while pixel 9 lies beyond it and vanishes.
    auto const mask =
        MakeCounted<RasterNode>(MakeBitmap(Format::A8, 8, 1, [](int x, int) { return Pixel{x == 7 ? 9.f : 255}; }));
    group->AddChildBack(NodeChildListType::Clip, mask);
    // A child of the spread and not of the group, so the group's clips must leave it alone.
    Add(spread, MakeBox({11, 0, 12, 1}, {0, 0, 1}));
    EXPECT_EQ(Row(0), "..rr..rg?..b");

    // A hidden clip stops clipping rather than hiding everything: pixels 8 and 9 come back, and
    // red shows where green was.
    mask->SetVisible(false);
    green->SetVisible(false);
    EXPECT_EQ(Row(0), "..rr..rrrr.b");
}

TEST_F(Render, ACompoundShapeShowsItsResultButNotItsMembers)
{
    auto const compound = Add(spread, MakeCounted<CompoundCurveNode>());
    compound->SetBrushFillDescriptor(Solid({1, 0, 0}));
    // The members have a black fill of their own, which would show as '#' if they were drawn. The
    // result is 1 to 9 without 3 to 5.
    Add(compound, MakeBox({1, -5, 9, 5}));
    Add(compound, MakeBox({3, -2, 5, 2}))->SetCompoundOperation(CompoundOperation::Subtract);
    EXPECT_EQ(Row(0), ".rr..rrrr...");
}

TEST_F(Render, StrokesOnTheChosenSideAndScale)
{
    // The box reaches far above and below row 0, so only its left and right edges, at 3 and 9,
    // cross the row. A centred line of width 2 covers 2 to 4 and 8 to 10.
    auto const box = Add(spread, MakeBox({3, -9, 9, 9}, {1, 0, 0}));
    auto const line = Stroke(*box, LineStyle(2));
    EXPECT_EQ(Row(0), "..##rrrr##..");
    // The child is cut to the box, from 3 on, and lies under the line, so green is left with
    // pixels 4 and 5.
    Add(box, MakeBox({0, 0, 6, 1}, {0, 1, 0}));
    EXPECT_EQ(Row(0), "..##ggrr##..");
    box->GetFirstChild()->RemoveFromParent();
    line->SetAlignment(LineStyleDescriptor::StrokeAlignment::Inside);
    EXPECT_EQ(Row(0), "...##rr##...");
    line->SetAlignment(LineStyleDescriptor::StrokeAlignment::Outside);
    EXPECT_EQ(Row(0), ".##rrrrrr##.");
    line->SetAlignment(LineStyleDescriptor::StrokeAlignment::Centre);
    // Scaled, the left edge lies at 6. The line keeps its width of 2 and covers 5 to 7, but the
    // fill hides it from 6 on. Once it scales too, it is 4 wide and pixels 4 and 5 show.
    line->SetDrawBehindFill(true);
    box->SetTransform(Transform::Scale(2, 2));
    EXPECT_EQ(Row(0), ".....#rrrrrr");
    line->SetScaleWithObject(true);
    EXPECT_EQ(Row(0), "....##rrrrrr");
}

TEST_F(Render, DashesCapsAndArrowHeads)
{
    auto const node = Add(spread, MakeLine({1, 5}, {11, 5}));
    LineStyle style(2);
    // Square caps lengthen the line by half its width at each end, from 1 to 11 into 0 to 12.
    style.SetCap(LineStyle::Cap::Square);
    Stroke(*node, style);
    EXPECT_EQ(Row(5), "############");

    style.SetCap(LineStyle::Cap::Butt);
    // Dashes and phase count in line widths: with a width of 2 the dash is 3 pixels, the gap 2,
    // and the phase of -0.5 moves the first dash on by 1, to 2 to 5.
    style.SetDashPattern({1.5, 1});
    style.SetDashPhase(-0.5);
    Stroke(*node, style);
    EXPECT_EQ(Row(5), "..###..###..");

    auto const line = Stroke(*node, LineStyle(2));
    line->SetBackArrowHead(MakeCounted<LineStyleArrowHead>(LineStyleArrowHead::Shape::Bar));
    // Row 2 lies above the line, which covers only rows 4 and 5, so just the arrow head is seen.
    // It starts at the end of the line, 11, until it is told to stay within the line, and then
    // ends there.
    EXPECT_EQ(Row(2, 14), "...........##.");
    line->SetArrowHeadsWithinLine(true);
    EXPECT_EQ(Row(2, 14), ".........##...");
}

TEST_F(Render, ResamplesBitmapsWithoutBleedingHiddenColour)
{
    // The second pixel is green but fully transparent. Interpolation must weigh colour by alpha,
    // or green would tint the edge.
    auto const pair = MakeBitmap(Format::RGBA8, 2, 1, [](int x, int) {
        return x == 0 ? Pixel{200, 0, 0, 255} : Pixel{0, 255, 0, 0};
    });
    auto const image = Add(spread, MakeCounted<ImageNode>(pair));
    image->SetTransform(Transform::Scale(2, 1));
    EXPECT_EQ(At(0, 0), (Pixel{200, 0, 0, 255}));
    // The centre of this pixel falls at 0.75 in the bitmap, a quarter of the way from the first
    // centre to the second: alpha is 0.75 * 255, cut to 191, and the red stays at 200.
    EXPECT_EQ(At(1, 0), (Pixel{200, 0, 0, 191}));
    settings.upResampler = ResamplerType::NearestNeighbour;
    EXPECT_EQ(Row(0, 5), "rr...");

    // Shrunk, every pixel counts.
    AddLayer(MakeBitmap(Format::IA8, 8, 4,
                        [](int x, int) {
                            return Pixel{x == 0 ? 200.f : 0, 255};
                        }),
             Transform::Scale(0.25, 0.25));
    // Four columns shrink into one pixel, and only the first is not black: 200 / 4 = 50.
    EXPECT_EQ(At(0, 0), (Pixel{50, 50, 50, 255}));
}

TEST_F(Render, BlocksJoinWithoutSeams)
{
    auto const text = Add(spread, MakeCounted<FrameTextNode>(Box{4, 4, 60, 60}));
    text->SetText(Story::GlyphString("Owls at night hunt"));
    // Makes sure that the text is drawn at all, since blank blocks would join without seams too.
    auto const inked = std::ranges::count_if(Draw({0, 0, 64, 64}).GetBuffer(),
                                             [](std::byte sample) { return sample > std::byte{127}; });
    EXPECT_THAT(inked, testing::AllOf(testing::Gt(100), testing::Lt(600)));

    AddLayer(MakePattern(Format::RGBA8, 20, 20), {1.2, -0.9, 35, 0.9, 1.2, 10});
    LineStyle dashed(3);
    dashed.SetDashPattern({2, 1});
    Stroke(*Add(spread, MakeCounted<ShapeNode>(ShapeNode::Kind::Ellipse, Box{5, 9, 58, 50})), dashed, {1, 0, 0});

    auto const whole = Draw({0, 0, 64, 64});
    float worst = 0;
    float driftAtCuts = 0;
    int pixelsAtCuts = 0;
    for (int index = 0; index < 16; ++index) {
        PixelRect const rect{index % 4 * 16, index / 4 * 16, index % 4 * 16 + 16, index / 4 * 16 + 16};
        auto const block = Draw(rect);
        for (int i = 0; i < 16 * 16; ++i) {
            auto const a = PixelAt(block, i % 16, i / 16);
            auto const b = PixelAt(whole, rect.left + i % 16, rect.top + i / 16);
            // Colour is compared after weighing it by alpha, so a difference in a nearly
            // transparent pixel counts for little.
            worst = std::max({worst, std::abs(a[3] - b[3]), std::abs(a[0] * a[3] - b[0] * b[3]) / 255});
            bool const atCut = i % 16 == 0 || i % 16 == 15 || i / 16 == 0 || i / 16 == 15;
            if (atCut && (a[3] > 0 || b[3] > 0)) {
                // The sign is kept, so that roundings up and down cancel out and only a steady
                // shift along the cuts remains. Pixels empty in both drawings are left out, as
                // they would dilute the mean.
                driftAtCuts += a[3] - b[3];
                ++pixelsAtCuts;
            }
        }
    }
    // Where an edge is cut, its anti-aliasing may round differently, but that must not add up to a line.
    EXPECT_LE(worst, 8);
    EXPECT_NEAR(driftAtCuts / static_cast<float>(pixelsAtCuts), 0, 0.25);
}

TEST_F(Render, ABlockDrawsOnlyTheNodesThatTouchIt)
{
    class Counter : public ShapeNode
    {
    public:
        using ShapeNode::ShapeNode;
        // Counts instead of drawing. The counter is mutable because rendering is const.
        void RenderContent(BitmapRenderTarget&, NodeRenderOptions const&) const override { ++draws; }
        mutable int draws = 0;
    };
    auto const group = AddGroup(spread, "group", Transform::Translation(100, 0));
    auto const near = Add(group, MakeCounted<Counter>(ShapeNode::Kind::Rectangle, Box{0, 0, 10, 10}));
    // On the spread this covers 150 to 160 and so begins just where the block ends: sharing an
    // edge does not count as touching.
    auto const far = Add(group, MakeCounted<Counter>(ShapeNode::Kind::Rectangle, Box{50, 0, 60, 10}));
    Draw({90, 0, 150, 10});
    EXPECT_EQ(near->draws, 1);
    EXPECT_EQ(far->draws, 0);
}

TEST_F(Render, LinkedFramesShowTheirOwnTextWithoutComposingItForEachBlock)
{
    class CountingFrame : public FrameTextNode
    {
    public:
        using FrameTextNode::FrameTextNode;
        Counted<Story::ComposedStory const> MakeComposedStory(Story::CompositionEndConditions const& conditions,
                                                              Story::FieldDataSource const* fields) const override
        {
            ++compositions;
            return FrameTextNode::MakeComposedStory(conditions, fields);
        }
        mutable int compositions = 0;
    };
    auto const first = Add(spread, MakeCounted<FrameTextNode>(Box{0, 0, 40, 20}));
    auto const second = Add(spread, MakeCounted<CountingFrame>(Box{100, 0, 140, 20}));
    second->LinkAfter(*first);
    first->SetText(Story::GlyphString("Owls hunt"));

    // The engine is made before the counter is reset, so composing while it is set up is allowed;
    // drawing a block must add none.
    DynamicNodeRenderingEngine const engine(spread, {});
    second->compositions = 0;
    DynamicBuffer block(40, 20, format);
    engine.Draw(block, {100, 0});
    EXPECT_EQ(second->compositions, 0);

    // The second frame showed what did not fit into the first. With that word as the whole story,
    // the first frame must give the same pixels, 100 to the left.
    first->SetText(Story::GlyphString("hunt"));
    EXPECT_TRUE(std::ranges::equal(block.GetBuffer(), Draw({0, 0, 40, 20}).GetBuffer()));
}

TEST_F(Render, SurvivesAnyNumbers)
{
    // Each value serves in turn as dash, mitre limit, arrow head size, line width, phase,
    // coordinate and matrix entry. Only the absence of an exception is checked, as there is no
    // right picture for most of them.
    for (double const bad : {0.0, -1.0, 1e-300, 1e-4, 3e7, 1e300, HUGE_VAL, std::nan("")}) {
        auto const group = AddGroup(spread, "group");
        LineStyle style(1);
        style.SetDashPattern({bad, bad});
        style.SetMitreLimit(bad);
        Stroke(*Add(group, MakeLine({bad, -bad}, {5, 5})), style)
            ->SetFrontArrowHead(MakeCounted<LineStyleArrowHead>(LineStyleArrowHead::Shape::Circle, bad));
        style = LineStyle(bad);
        style.SetJoin(LineStyle::Join::Round);
        style.SetDashPattern({1});
        style.SetDashPhase(bad);
        Stroke(*Add(group, MakeCounted<ShapeNode>(ShapeNode::Kind::Ellipse, Box{1, 1, 9, bad})), style);
        Add(group, MakeCounted<RasterNode>(MakePattern(Format::RGBA8, 4, 4)))->SetTransform({bad, 1, 2, 0, 1, bad});
        EXPECT_NO_THROW(Draw({0, 0, 16, 16})) << bad;
        // Takes the group away again, so that a failure belongs to the value named in the message.
        group->RemoveFromParent();
    }
    // Huge coordinates must not cost precision near the origin: the edge at 6 stays sharp.
    Add(spread, MakeBox({-1e12, -1e12, 6, 1e12}));
    EXPECT_EQ(Row(3), "######......");
}

} // namespace
