#pragma once

#include "platform/geometry/Curve.h"

#include <functional>
#include <optional>

namespace Geometry {

using Polyline = std::vector<Point>;

/// The subdivision of the plane by polylines whose points have whole coordinates. Crossings are rounded to such points
/// too, so that what meets does so exactly.
struct PlanarMap
{
    /// The face that surrounds everything.
    static constexpr std::size_t Unbounded = 0;

    /// Where an edge lies on one of the polylines: from 0 at its first point to 1 at its last, in equal steps.
    struct Origin
    {
        std::size_t line = 0;
        double from = 0;
        double to = 0;
    };

    /// Runs from one crossing or end of a polyline to the next.
    struct Edge
    {
        Polyline points;
        std::vector<Origin> origins; ///< Several where polylines coincide; never none.
        std::size_t from = 0;        ///< The vertices at its ends.
        std::size_t to = 0;
        std::size_t left = Unbounded; ///< The faces beside it, with y pointing up.
        std::size_t right = Unbounded;
    };

    struct Face
    {
        Point inside;
        bool isSliver = false; ///< So thin that only rounding can have made it.
    };

    /// Takes the fraction of the work done, and returns false to stop it.
    using Poll = std::function<bool(float)>;

    /// Nothing when the work was stopped or has failed.
    static std::optional<PlanarMap> Create(std::vector<Polyline> const& lines, Poll const& poll);

    std::vector<Edge> edges;
    std::vector<Face> faces{Face{}};
    std::size_t vertexCount = 0;
};

} // namespace Geometry
