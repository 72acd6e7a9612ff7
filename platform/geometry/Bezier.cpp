#include "platform/geometry/Bezier.h"

#include "platform/kernel/Numeric.h"

#include <cmath>

namespace Geometry {
namespace {

/// How far a chord may stray from its curve, as a fraction of the length of the control polygon.
constexpr double Flatness = 2e-4;

double Distance(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

Point Mix(Point a, Point b, double t)
{
    return {(1 - t) * a.x + t * b.x, (1 - t) * a.y + t * b.y};
}

/// The polar form: equal parameters give a point of the curve, mixed ones the controls of a stretch of it.
Point Blossom(Bezier const& cubic, double u, double v, double w)
{
    auto const a = Mix(cubic.start, cubic.segment.control1, u);
    auto const b = Mix(cubic.segment.control1, cubic.segment.control2, u);
    auto const c = Mix(cubic.segment.control2, cubic.segment.end, u);
    return Mix(Mix(a, b, v), Mix(b, c, v), w);
}

int CountChords(Bezier const& cubic)
{
    auto const& [control1, control2, end, isCubic] = cubic.segment;
    double const length = Distance(cubic.start, control1) + Distance(control1, control2) + Distance(control2, end);
    double const bend =
        2 * std::max(Distance(Mix(cubic.start, control2, 0.5), control1), Distance(Mix(control1, end, 0.5), control2));
    // With n chords the error is at most 3/4 · bend / n².
    return std::max(1, Kernel::TruncateToInt(std::ceil(std::sqrt(0.75 * bend / (length * Flatness)))));
}

} // namespace

std::vector<Bezier> Bezier::Split(CurveDbl const& curve)
{
    std::vector<Bezier> segments;
    for (auto const& segment : curve.GetSegments())
        segments.push_back({segments.empty() ? curve.GetStart() : segments.back().segment.end, segment});
    return segments;
}

std::vector<Point> Bezier::Flatten() const
{
    std::vector<Point> points{start};
    int const chords = segment.isCubic ? CountChords(*this) : 1;
    for (int i = 1; i < chords; ++i) {
        double const t = static_cast<double>(i) / chords;
        points.push_back(Blossom(*this, t, t, t));
    }
    points.push_back(segment.end);
    return points;
}

void Bezier::AppendTo(CurveDbl& curve, double from, double to, Point end) const
{
    if (!segment.isCubic)
        return curve.LineTo(end);
    auto const control = [this](double near, double far, Point anchor) {
        auto const exact = Blossom(*this, near, near, near);
        auto const pull = Blossom(*this, near, near, far);
        return Point{pull.x + (anchor.x - exact.x), pull.y + (anchor.y - exact.y)};
    };
    curve.CubicTo(control(from, to, curve.GetEnd()), control(to, from, end), end);
}

} // namespace Geometry
