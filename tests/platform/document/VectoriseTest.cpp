/*
 * Paints small bitmaps from functions of x and y, has VectoriseBitmap turn each into a group of
 * coloured outlines, and checks those by count, colour, box and area. The area is signed and
 * summed over a shape's curves, so a hole lowers it. This lets a test compare a shape, or the
 * total of a group, with a number of pixels.
 */
#include "platform/document/rendering/Vectorise.h"

#include "platform/document/CurvesNode.h"
#include "tests/support/Pixels.h"

#include <cmath>

using Raster::Format;
using Testing::MakeBitmap;
using Testing::Pixel;

namespace {

PolyCurveNode const& AsShape(Node const* node)
{
    // A node of another class makes the cast throw std::bad_cast, so the test fails there.
    return dynamic_cast<PolyCurveNode const&>(*node);
}

/// Holes run the other way round, and so count against it.
double AreaOf(Node const* shape)
{
    // Each edge adds the cross product of its ends, which sums to twice the signed area; only
    // segment ends count, not control points.
    double twice = 0;
    for (auto const& curve : AsShape(shape).GetCurves()->GetCurves()) {
        auto from = curve.GetEnd();
        auto const lineTo = [&](Geometry::Point to) {
            twice += from.x * to.y - to.x * from.y;
            from = to;
        };
        // Starting from the curve's end makes this first step the closing edge; it adds nothing if
        // the curve already ends where it starts.
        lineTo(curve.GetStart());
        for (auto const& segment : curve.GetSegments())
            lineTo(segment.end);
    }
    return twice / 2;
}

TEST(Vectorise, TracesHolesAndLeavesClearPixelsOut)
{
    auto const paint = [](int x, int y) {
        // Rows from 25 down are almost clear, 100 of 65535, so the box below ends at 25 rather
        // than 30.
        float const alpha = y < 25 ? 65535 : 100;
        return Testing::Inside({10, 5, 20, 15}, x, y) ? Pixel{0, 0, 65535, alpha} : Pixel{65535, 0, 0, alpha};
    };
    auto const group = VectoriseBitmap(*MakeBitmap(Format::RGBA16, 40, 30, paint), {});
    ASSERT_EQ(group->CountChildren(), 2u);
    EXPECT_EQ(group->GetBaseBox(), (Kernel::RectT<double>{0, 0, 40, 25}));
    auto const& wall = AsShape(group->GetFirstChild());
    auto const& window = AsShape(group->GetLastChild());
    EXPECT_EQ(wall.GetBrushFillDescriptor()->GetColour(), (Renderer::Colour{1, 0, 0}));
    EXPECT_EQ(AreaOf(&wall), 40 * 25 - 10 * 10);
    EXPECT_EQ(window.GetBrushFillDescriptor()->GetColour(), (Renderer::Colour{0, 0, 1}));
    EXPECT_EQ(window.GetBaseBox(), (Kernel::RectT<double>{10, 5, 20, 15}));
}

TEST(Vectorise, StraightensStaircasesAndIgnoresGrain)
{
    auto const paint = [](int x, int y) {
        // The grain adds 0 to 8, so the disc spans 30 to 38 and the ground 220 to 228.
        float const grey = (std::hypot(x - 50, y - 50) < 40 ? 30 : 220) + (x * 7 + y * 3) % 9;
        return Pixel{grey, 255};
    };
    auto const group = VectoriseBitmap(*MakeBitmap(Format::IA8, 200, 100, paint), {});
    ASSERT_EQ(group->CountChildren(), 2u);
    Node const* const disc = group->GetLastChild();
    // A circle of radius 40 covers about 5027 pixels.
    EXPECT_NEAR(AreaOf(disc), 5027, 150);
    EXPECT_LT(AsShape(disc).GetCurves()->GetCurves().at(0).GetSegments().size(), 50u);
}

TEST(Vectorise, TheShapesOfAManyColouredPictureAbut)
{
    auto const paint = [](int x, int y) {
        auto const wave = [](double phase) { return static_cast<float>(std::round(127 + 127 * std::sin(phase))); };
        return Pixel{wave(x / 9.0), wave(y / 7.0), wave(x * y / 90.0), 255};
    };
    auto const group = VectoriseBitmap(*MakeBitmap(Format::RGBA8, 90, 70, paint), {});
    EXPECT_EQ(group->CountChildren(), 16u);
    double area = 0;
    for (auto const& shape : group->GetChildren())
        area += AreaOf(shape);
    // Exact equality holds only if what one shape's hole leaves out is made up by the shapes
    // inside it.
    EXPECT_EQ(area, 90 * 70);
}

} // namespace
