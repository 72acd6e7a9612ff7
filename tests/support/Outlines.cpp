/*
 * Builds outlines from boxes, ellipses and point lists, and measures outlines whatever they were
 * made from. Area and containment share one walk over the chords of the flattened curves, so both
 * see the same polygon. The segment count reads the curves themselves.
 */
#include "tests/support/Outlines.h"

#include "platform/geometry/Bezier.h"

#include <cmath>

namespace Testing {
namespace {

using Geometry::Point;

template <class Visit>
void ForEachChord(Geometry::PolyCurveDbl const& outline, Visit visit)
{
    for (auto const& curve : outline.GetCurves()) {
        // Starting at the curve's end makes the first chord close the ring, so an open path is
        // measured as if it were closed.
        Point from = curve.GetEnd();
        for (auto const& bezier : Geometry::Bezier::Split(curve)) {
            for (Point const to : bezier.Flatten())
                visit(std::exchange(from, to), to);
        }
    }
}

} // namespace

Outline MakeRectangles(std::vector<Kernel::RectT<double>> const& boxes)
{
    auto outline = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
    for (auto const& box : boxes)
        outline->Add(Geometry::PolyCurveDbl(box).GetCurves().front());
    return outline;
}

Outline MakeCircle(Point centre, double radius)
{
    return Geometry::PolyCurveDbl::CreateEllipse(
        {centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius});
}

Outline MakePath(std::vector<Point> const& points, bool closed)
{
    // There must be at least one point, since the path starts at the first.
    Geometry::CurveDbl path(points.front());
    std::for_each(points.begin() + 1, points.end(), [&](Point point) { path.LineTo(point); });
    if (closed)
        path.Close();
    return Kernel::MakeCounted<Geometry::PolyCurveDbl>(path);
}

double AreaOf(Geometry::PolyCurveDbl const& outline)
{
    double doubled = 0;
    // The shoelace sum: a square from (0, 0) to (2, 2) gives 8 in size, hence an area of 4. Rings
    // wound the other way subtract.
    ForEachChord(outline, [&](Point a, Point b) { doubled += a.x * b.y - a.y * b.x; });
    return std::abs(doubled) / 2;
}

std::size_t CountSegments(Geometry::PolyCurveDbl const& outline)
{
    std::size_t count = 0;
    // A closed curve that ends away from its start has one more segment, the implied one back.
    for (auto const& curve : outline.GetCurves())
        count += curve.GetSegments().size() + (curve.IsClosed() && curve.GetEnd() != curve.GetStart());
    return count;
}

bool Contains(Geometry::PolyCurveDbl const& outline, Point point)
{
    bool inside = false;
    ForEachChord(outline, [&](Point a, Point b) {
        // Counts crossings to the right of the point. A horizontal chord fails the first test, so
        // the division never sees equal heights.
        inside ^= (a.y > point.y) != (b.y > point.y) && point.x < a.x + (point.y - a.y) / (b.y - a.y) * (b.x - a.x);
    });
    return inside;
}

} // namespace Testing
