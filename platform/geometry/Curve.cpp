/*
 * Holds the geometry of paths and outlines: bounds, transforms, basic shapes and storage. A path
 * is a start point and a list of segments, each beginning where the one before it ended, so the
 * code that walks them carries the last end along. An outline passes most work on to its paths and
 * combines the results.
 */
#include "platform/geometry/Curve.h"

#include "platform/kernel/Properties.h"

#include <cmath>

namespace Geometry {
namespace {

/// Widens [low, high] to hold one coordinate of a cubic segment.
void IncludeCubic(double p0, double p1, double p2, double p3, double& low, double& high)
{
    // The extremes lie where the derivative, a·t² + b·t + c, is zero. This form of the roots also holds for a = 0.
    double const a = p3 - p0 + 3 * (p1 - p2);
    double const b = 2 * (p0 - 2 * p1 + p2);
    double const c = p1 - p0;
    // Adding the root with the sign of b avoids subtracting nearly equal numbers; the two roots
    // are then q / a and c / q. For 0, 1, 1, 0 the terms are a = 0, b = -2 and c = 1, so q is 2
    // and the second root is 0.5, where the value is 0.75.
    double const q = -(b + std::copysign(std::sqrt(b * b - 4 * a * c), b)) / 2;
    for (double const t : {q / a, c / q}) {
        // Also drops the infinities and NaNs that come from a zero divisor or from a derivative
        // without real roots, since such comparisons fail. The ends themselves are the caller's to
        // include.
        if (t > 0 && t < 1) {
            double const s = 1 - t;
            double const value = s * s * s * p0 + 3 * s * t * (s * p1 + t * p2) + t * t * t * p3;
            low = std::min(low, value);
            high = std::max(high, value);
        }
    }
}

} // namespace

Kernel::RectT<double> CurveDbl::GetBoundingBox() const
{
    // Starts as a box without area, so a path without segments yields its start point.
    Kernel::RectT<double> box{m_start.x, m_start.y, m_start.x, m_start.y};
    Point from = m_start;
    for (auto const& [control1, control2, end, isCubic] : m_segments) {
        box = Kernel::SpanRects(box, {from.x, from.y, end.x, end.y});
        if (isCubic) {
            IncludeCubic(from.x, control1.x, control2.x, end.x, box.left, box.right);
            IncludeCubic(from.y, control1.y, control2.y, end.y, box.top, box.bottom);
        }
        from = end;
    }
    return box;
}

void CurveDbl::ApplyTransform(Transform const& transform)
{
    m_start = transform.Apply(m_start);
    for (auto& segment : m_segments) {
        // Moving the control points is enough: an affine transform of a cubic is the cubic of the
        // transformed points.
        for (Point* point : {&segment.control1, &segment.control2, &segment.end})
            *point = transform.Apply(*point);
    }
}

// A straight segment stores its end alone, as its controls are the same point. A line and then a
// cubic give 1 + 1 + 3 = 5 points and the flags false, true.
void CurveDbl::Save(Kernel::OutSerialiser& out) const
{
    std::vector<Point> points{m_start};
    std::vector<bool> cubics;
    for (auto const& segment : m_segments) {
        cubics.push_back(segment.isCubic);
        if (segment.isCubic)
            points.insert(points.end(), {segment.control1, segment.control2});
        points.push_back(segment.end);
    }
    out.SaveTypes("Pnts"_tag, points);
    out.SaveTypes("Cubc"_tag, cubics);
    out.SaveType("Clsd"_tag, m_closed);
}

bool CurveDbl::Load(Kernel::InSerialiser const& in)
{
    std::vector<Point> points;
    std::vector<bool> cubics;
    in.LoadTypes("Pnts"_tag, points);
    in.LoadTypes("Cubc"_tag, cubics);
    in.LoadType("Clsd"_tag, m_closed);
    // The flags say how many points there must be: for a line and a cubic, 1 + 2 + 2 · 1 = 5. An
    // empty list fails too, so the reads below stay within the points.
    if (points.size() !=
        1 + cubics.size() + 2 * static_cast<std::size_t>(std::count(cubics.begin(), cubics.end(), true)))
        return false;

    auto point = points.begin();
    m_start = *point++;
    m_segments.clear();
    for (bool const isCubic : cubics) {
        if (isCubic)
            CubicTo(point[0], point[1], point[2]);
        else
            LineTo(point[0]);
        point += isCubic ? 3 : 1;
    }
    return true;
}

// Three lines are enough, because closing the path draws the fourth side.
PolyCurveDbl::PolyCurveDbl(Kernel::RectT<double> const& rect)
{
    CurveDbl curve({rect.left, rect.top});
    curve.LineTo({rect.right, rect.top});
    curve.LineTo({rect.right, rect.bottom});
    curve.LineTo({rect.left, rect.bottom});
    curve.Close();
    Add(std::move(curve));
}

Kernel::Counted<PolyCurveDbl> PolyCurveDbl::CreateEllipse(Kernel::RectT<double> const& box)
{
    constexpr double k = 0.5522847498307936; // 4/3·(√2 − 1) puts the middle of each quarter on the circle
    CurveDbl curve({1, 0});
    curve.CubicTo({1, k}, {k, 1}, {0, 1});
    curve.CubicTo({-k, 1}, {-1, k}, {-1, 0});
    curve.CubicTo({-1, -k}, {-k, -1}, {0, -1});
    curve.CubicTo({k, -1}, {1, -k}, {1, 0});
    curve.Close();
    // Stretches the unit circle to half the box's size and moves it to the middle. For a box from
    // 0 to 4, x is doubled and shifted by 2, which puts the start at 4.
    curve.ApplyTransform(
        {box.Width() / 2, 0, (box.left + box.right) / 2, 0, box.Height() / 2, (box.top + box.bottom) / 2});
    return Kernel::MakeCounted<PolyCurveDbl>(std::move(curve));
}

bool PolyCurveDbl::IsFinite() const
{
    return std::ranges::all_of(m_curves, [](CurveDbl const& curve) {
        return Kernel::IsFinite(curve.GetStart()) &&
               std::ranges::all_of(curve.GetSegments(), [](CurveDbl::Segment const& segment) {
                   return Kernel::IsFinite(segment.control1) && Kernel::IsFinite(segment.control2) &&
                          Kernel::IsFinite(segment.end);
               });
    });
}

Kernel::RectT<double> PolyCurveDbl::GetBoundingBox() const
{
    // Begins with the empty box rather than one at the origin, which would pull the origin into
    // the result.
    auto box = Kernel::EmptyBox;
    for (auto const& curve : m_curves)
        box = Kernel::UniteBoxes(box, curve.GetBoundingBox());
    return box;
}

void PolyCurveDbl::ApplyTransform(Transform const& transform)
{
    for (auto& curve : m_curves)
        curve.ApplyTransform(transform);
}

void PolyCurveDbl::Save(Kernel::OutSerialiser& out) const
{
    SaveClassArrayProperty(out, "Crvs"_tag, m_curves);
}

bool PolyCurveDbl::Load(Kernel::InSerialiser const& in)
{
    LoadClassArrayProperty(in, "Crvs"_tag, m_curves);
    return true;
}

} // namespace Geometry
