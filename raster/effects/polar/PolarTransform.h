#pragma once

#include "platform/kernel/Affine.h"

#include <cmath>
#include <numbers>
#include <utility>

// Pictures depend on the order of these operations, and on where a double is rounded to a float.

namespace Raster {

/// The geometry of either polar effect. Between the two matrices all is in the spread's units.
struct PolarParams
{
    AffineTransform::Params first; ///< From the destination's pixels.
    Kernel::PointT<double> origin; ///< Where the rectangular layout starts.
    Kernel::PointT<double> centre; ///< The pole of the polar layout.
    Kernel::PointT<double> size;   ///< Of the rectangular layout, and of the ellipse that is the polar one.
    AffineTransform::Params last;  ///< To the source's pixels.
};

/// By how much the two matrices shrink the picture, along the axis where they shrink it less. The polar stage doesn't
/// count.
inline double TransformMinification(PolarParams const& params)
{
    auto const length = [](double x, double y) { return std::sqrt(x * x + y * y); };
    double const alongX = length(params.first.xx, params.first.yx) * length(params.last.xx, params.last.yx);
    double const alongY = length(params.first.xy, params.first.yy) * length(params.last.xy, params.last.yy);
    return alongY < alongX ? alongY : alongX;
}

/// The stage that unrolls a picture: x is an angle, starting straight above the centre, and y a distance from it.
struct PolarToRectangularTransform
{
    explicit PolarToRectangularTransform(PolarParams const& params)
        : centre(params.centre), size(params.size), origin(params.origin)
    {}

    Kernel::PointT<float> Apply(Kernel::PointT<float> point) const
    {
        return MoveFromCentre(GetDirection(point.x), point.y);
    }

    Kernel::PointT<double> GetDirection(float x) const
    {
        double const angle = 2 * (x - origin.x) * std::numbers::pi / size.x - std::numbers::pi;
        return {std::sin(angle), std::cos(angle)};
    }

    Kernel::PointT<float> MoveFromCentre(Kernel::PointT<double> direction, float y) const
    {
        double const radius = (y - origin.y) / size.y;
        return {static_cast<float>(centre.x + direction.x * radius * 0.5 * size.x),
                static_cast<float>(centre.y + direction.y * radius * 0.5 * size.y)};
    }

    Kernel::PointT<double> centre;
    Kernel::PointT<double> size;
    Kernel::PointT<double> origin;
};

/// The stage that wraps a picture around the centre, with the seam straight above it.
struct RectangularToPolarTransform
{
    // Not the nearest floats to the true values.
    static constexpr float HalfTurn = 3.14159f;
    static constexpr float FullTurn = 6.28318f;

    explicit RectangularToPolarTransform(PolarParams const& params)
        : centre(params.centre), size(params.size), reciprocalHalfSize{1 / (0.5 * size.x), 1 / (0.5 * size.y)},
          origin(params.origin), widthPerTurn(size.x / FullTurn)
    {}

    Kernel::PointT<float> Apply(Kernel::PointT<float> point) const
    {
        auto const offset = GetOffset(point);
        return Unroll(std::atan2(offset.x, offset.y), std::hypot(offset.x, offset.y)); // Angle 0 is straight down.
    }

    /// From the centre, with the ellipse as the unit circle.
    Kernel::PointT<double> GetOffset(Kernel::PointT<float> point) const
    {
        return {(point.x - centre.x) * reciprocalHalfSize.x, (point.y - centre.y) * reciprocalHalfSize.y};
    }

    /// x is monotonic in the angle, and y in the radius.
    Kernel::PointT<float> Unroll(double angle, double radius) const
    {
        return MoveByOrigin(
            {static_cast<float>((angle + HalfTurn) * size.x / FullTurn), static_cast<float>(radius * size.y)});
    }

    /// As Unroll before MoveByOrigin, with a product for its quotient, and widened at both ends: x by angleMargin
    /// radians of the angle, y by radiusMargin of the radius, relatively. The product and the quotient differ by a few
    /// units in the last place, far less than any margin that is used, so where both ends give one point, Unroll gives
    /// the same: MoveByOrigin is a function of what this gives.
    std::pair<Kernel::PointT<float>, Kernel::PointT<float>>
    UnrollNearlyFromOrigin(double angle, double radius, double angleMargin, double radiusMargin) const
    {
        double const x = (angle + HalfTurn) * widthPerTurn;
        double const y = radius * size.y;
        double const xMargin = angleMargin * widthPerTurn;
        double const yMargin = y * radiusMargin;
        return {{static_cast<float>(x - xMargin), static_cast<float>(y - yMargin)},
                {static_cast<float>(x + xMargin), static_cast<float>(y + yMargin)}};
    }

    Kernel::PointT<float> MoveByOrigin(Kernel::PointT<float> point) const
    {
        return {static_cast<float>(origin.x + point.x), static_cast<float>(origin.y + point.y)};
    }

    /// Whether MoveByOrigin only turns -0 into +0, as it does for an origin of +0, which the commands always have.
    bool HasZeroOrigin() const
    {
        return origin.x == 0 && origin.y == 0 && !std::signbit(origin.x) && !std::signbit(origin.y);
    }

    Kernel::PointT<double> centre;
    Kernel::PointT<double> size;
    Kernel::PointT<double> reciprocalHalfSize;
    Kernel::PointT<double> origin;
    double widthPerTurn;
};

/// The stage before and after the polar one.
struct AffineStage
{
    Kernel::PointT<float> Apply(Kernel::PointT<float> point) const
    {
        auto const mapped = matrix.Apply({point.x, point.y});
        return {static_cast<float>(mapped.x), static_cast<float>(mapped.y)};
    }

    AffineTransform::Params matrix;
};

/// The whole way from a position in the destination to one in the source. Nothing is clamped, wrapped or checked.
template <class PolarStage>
struct PolarChain
{
    Kernel::PointT<float> Apply(Kernel::PointT<float> point) const
    {
        return last.Apply(polar.Apply(first.Apply(point)));
    }

    AffineStage first;
    PolarStage polar;
    AffineStage last;
};

template <class PolarStage>
PolarChain<PolarStage> BuildPolarTransform(PolarParams const& params)
{
    return {{params.first}, PolarStage(params), {params.last}};
}

} // namespace Raster
