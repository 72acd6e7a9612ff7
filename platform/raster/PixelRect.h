#pragma once

#include "platform/kernel/Affine.h"

#include <vector>

namespace Raster {

using PixelRect = Kernel::RectT<int>;

/// Within this distance of a whole number, a mapped edge counts as lying on it.
inline constexpr double EdgeTolerance = 1e-6;

/// A rectangle that stands for no position at all. Transforms leave it alone.
inline constexpr PixelRect UnsetRect{-2147483647, -2147483647, -2147483647, -2147483647};

/// Either may be inverted. Rectangles that only touch give their shared edge; those that don't meet, (0, 0, 0, 0).
CORVANE_API PixelRect Intersection(PixelRect const& a, PixelRect const& b);

/// The parts of a rectangle inside an image that lie in the cells of a grid which starts at (0, 0), row by row.
CORVANE_API std::vector<PixelRect> CutOnGrid(PixelRect const& rect, int cellWidth, int cellHeight);

/// A size for the blocks in which the rectangle is drawn in parallel: whole tiles, and more of them while that leaves
/// plenty of blocks to share out.
CORVANE_API Kernel::SizeT<int> GetVariableTileDimensionsForClipRect(PixelRect const& clip, int bytesPerChannel);

/// The whole pixels within the bounds that a box touches once it has grown by `reach` on every side. A box with an
/// edge that is not a number touches none.
CORVANE_API PixelRect GetPixelsAround(Kernel::RectT<double> const& box, double reach, PixelRect const& bounds);

inline Kernel::RectT<double> ToBox(PixelRect const& rect)
{
    return {static_cast<double>(rect.left), static_cast<double>(rect.top), static_cast<double>(rect.right),
            static_cast<double>(rect.bottom)};
}

} // namespace Raster

/// Raster::Intersection into `out`, which may be one of the inputs.
inline Raster::PixelRect& IntersectRect(Raster::PixelRect const& a, Raster::PixelRect& out, Raster::PixelRect const& b)
{
    return out = Raster::Intersection(a, b);
}

/// Maps the rectangle and rounds it outward to whole pixels, within the range of int. A corner that is not a number
/// gives (0, 0, 0, 0).
CORVANE_API void TransformRectOutward(Raster::PixelRect& rect, Raster::AffineTransform::Params const& matrix,
                                      double tolerance = Raster::EdgeTolerance);
