#pragma once

#include "platform/geometry/Curve.h"

/// Making and measuring outlines.
namespace Testing {

using Outline = Kernel::Counted<Geometry::PolyCurveDbl>;

/// One ring for each box, all wound the same way.
Outline MakeRectangles(std::vector<Kernel::RectT<double>> const& boxes);
Outline MakeCircle(Geometry::Point centre, double radius);
Outline MakePath(std::vector<Geometry::Point> const& points, bool closed = false);

/// Rings that are wound against the others count as holes.
double AreaOf(Geometry::PolyCurveDbl const& outline);
std::size_t CountSegments(Geometry::PolyCurveDbl const& outline);
/// By the even-odd rule.
bool Contains(Geometry::PolyCurveDbl const& outline, Geometry::Point point);

} // namespace Testing
