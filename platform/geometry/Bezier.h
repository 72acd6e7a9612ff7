#pragma once

#include "platform/geometry/Curve.h"

namespace Geometry {

/// One straight or cubic segment on its own, with a parameter that runs from 0 to 1.
struct CORVANE_API Bezier
{
    Point start;
    CurveDbl::Segment segment;

    /// The segments of a path, without the line that closes it.
    static std::vector<Bezier> Split(CurveDbl const& curve);
    static Bezier Line(Point start, Point end) { return {start, {end, end, end, false}}; }

    /// Points at equal steps of the parameter, both ends included. The error is relative to the segment's own size.
    std::vector<Point> Flatten() const;
    /// Continues the path with the stretch between two parameters, in either direction. The ends of a crossing are
    /// known only as well as the flattening, so the stretch is bent to start where the path stops and to reach `end`.
    void AppendTo(CurveDbl& curve, double from, double to, Point end) const;
};

} // namespace Geometry
