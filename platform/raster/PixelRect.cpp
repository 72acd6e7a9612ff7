/*
 * Works out integer rectangles: overlaps, grid cells, block sizes, and the whole pixels under a
 * box of doubles or a mapped rectangle. CutOnGrid and GetPixelsAround both end in Intersection,
 * which settles what inverted or separate rectangles give. Where doubles become ints, edges or
 * corners are tested for NaN and values clamped first, because converting a value that int cannot
 * hold is undefined.
 */
#include "platform/raster/PixelRect.h"

#include "platform/raster/Format.h"

#include <algorithm>
#include <cmath>

namespace {

int ToEdge(double exact, double outward, double tolerance)
{
    using Limits = std::numeric_limits<int>;
    // With a tolerance of 1e-6, a right edge at 10.0000004 stays at 10 instead of growing to 11,
    // while 10.3 does become 11. Infinite edges end at the limits of int.
    double const nearest = std::round(exact);
    double const edge = std::abs(exact - nearest) <= tolerance ? nearest : outward;
    return static_cast<int>(std::clamp<double>(edge, Limits::min(), Limits::max()));
}

// Needed before ToEdge, since std::clamp hands a NaN back unchanged.
bool MapsToNumbers(Kernel::RectT<double> const& box, Kernel::Affine const& matrix)
{
    for (double const x : {box.left, box.right}) {
        for (double const y : {box.top, box.bottom}) {
            auto const corner = matrix.Apply({x, y});
            if (std::isnan(corner.x) || std::isnan(corner.y))
                return false;
        }
    }
    return true;
}

} // namespace

Raster::PixelRect Raster::Intersection(PixelRect const& a, PixelRect const& b)
{
    auto const first = Kernel::SpanRects(a, a);
    auto const second = Kernel::SpanRects(b, b);
    PixelRect const common{std::max(first.left, second.left), std::max(first.top, second.top),
                           std::min(first.right, second.right), std::min(first.bottom, second.bottom)};
    // `<=` keeps the position of a shared edge: (0, 0, 4, 4) and (4, 0, 8, 4) give (4, 0, 4, 4).
    return common.left <= common.right && common.top <= common.bottom ? common : PixelRect{};
}

Raster::PixelRect Raster::GetPixelsAround(Kernel::RectT<double> const& box, double reach, PixelRect const& bounds)
{
    if (std::isnan(box.left) || std::isnan(box.top) || std::isnan(box.right) || std::isnan(box.bottom))
        return {};
    // Beyond every bitmap, and within int.
    constexpr double farthest = 1 << 30;
    auto const pixel = [&](double edge) { return static_cast<int>(std::clamp(edge, -farthest, farthest)); };
    return Intersection({pixel(std::floor(box.left - reach)), pixel(std::floor(box.top - reach)),
                         pixel(std::ceil(box.right + reach)), pixel(std::ceil(box.bottom + reach))},
                        bounds);
}

std::vector<Raster::PixelRect> Raster::CutOnGrid(PixelRect const& rect, int cellWidth, int cellHeight)
{
    std::vector<PixelRect> parts;
    // Steps back to the grid line at or before the edge: a top of 70 with cells of 64 starts at
    // 64. The remainder does this only for coordinates that are not negative.
    for (int y = rect.top - rect.top % cellHeight; y < rect.bottom; y += cellHeight) {
        for (int x = rect.left - rect.left % cellWidth; x < rect.right; x += cellWidth)
            parts.push_back(Intersection({x, y, x + cellWidth, y + cellHeight}, rect));
    }
    return parts;
}

Kernel::SizeT<int> Raster::GetVariableTileDimensionsForClipRect(PixelRect const& clip, int bytesPerChannel)
{
    constexpr int large = 2 * TileHeight;
    constexpr int plenty = 64;
    constexpr int maxRowBytes = 4 * TileRowBytes; // so that a block of deep pixels still fits a processor's cache
    // Integer division counts whole large blocks only, so a clip of 8 by 8 of them, 64 in all, is
    // the smallest square that gets the large size.
    int const side = (clip.Width() / large) * (clip.Height() / large) >= plenty ? large : TileHeight;
    return {std::min(side, maxRowBytes / bytesPerChannel), side};
}

void TransformRectOutward(Raster::PixelRect& rect, Raster::AffineTransform::Params const& matrix, double tolerance)
{
    // Mapping would turn the marker into an ordinary position.
    if (rect == Raster::UnsetRect)
        return;
    if (!MapsToNumbers(Raster::ToBox(rect), matrix)) {
        rect = {};
        return;
    }
    auto const box = matrix.ApplyToBox(Raster::ToBox(rect));
    rect = {ToEdge(box.left, std::floor(box.left), tolerance), ToEdge(box.top, std::floor(box.top), tolerance),
            ToEdge(box.right, std::ceil(box.right), tolerance), ToEdge(box.bottom, std::ceil(box.bottom), tolerance)};
}
