#pragma once

#include "platform/kernel/Export.h"
#include "platform/kernel/Rect.h"

namespace Kernel {

/// A 2x3 matrix: x' = xx·x + xy·y + tx, y' = yx·x + yy·y + ty. The identity by default.
struct CORVANE_API Affine
{
    double xx = 1;
    double xy = 0;
    double tx = 0;
    double yx = 0;
    double yy = 1;
    double ty = 0;

    static constexpr Affine Identity() { return {}; }
    static constexpr Affine Translation(double x, double y) { return {1, 0, x, 0, 1, y}; }
    static constexpr Affine Scale(double x, double y) { return {x, 0, 0, 0, y, 0}; }

    PointT<double> Apply(PointT<double> p) const { return {xx * p.x + xy * p.y + tx, yx * p.x + yy * p.y + ty}; }

    /// The bounding box of the four mapped corners.
    RectT<double> ApplyToBox(RectT<double> const& box) const;

    double Determinant() const { return xx * yy - xy * yx; }
    bool IsIdentity(double tolerance = 0) const;

    /// The matrix that applies `first` and then this one.
    Affine operator*(Affine const& first) const;

    bool operator==(Affine const&) const = default;
};

inline bool IsFinite(Affine const& matrix)
{
    return std::isfinite(matrix.xx) && std::isfinite(matrix.xy) && std::isfinite(matrix.tx) &&
           std::isfinite(matrix.yx) && std::isfinite(matrix.yy) && std::isfinite(matrix.ty);
}

} // namespace Kernel

namespace Geometry {
using Transform = Kernel::Affine;
}

namespace Raster {

/// A matrix with what pixel loops derive from it.
struct AffineTransform
{
    using Params = Kernel::Affine;

    Params matrix;
    Params inverse;
    Kernel::PointT<double> unitX{1, 0}; ///< The image of one step along x.
};

} // namespace Raster

/// A singular matrix gives a zero linear part and the negated translation. Every pixel is mapped through the result,
/// so the order of evaluation is fixed.
CORVANE_API Raster::AffineTransform::Params InverseAffineParams(Raster::AffineTransform::Params const& matrix);

CORVANE_API Raster::AffineTransform AffineTransformFromParams(Raster::AffineTransform::Params const& matrix);

/// The matrix that maps the source onto the target; the identity where there is none.
CORVANE_API Raster::AffineTransform::Params RectToRectTransform(Kernel::RectT<double> const& target,
                                                                Kernel::RectT<double> const& source);
