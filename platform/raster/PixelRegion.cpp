/*
 * Keeps a set of pixels as separate rectangles. Add first cuts the new rectangle out of the stored
 * ones and then stores it whole, so no pixel is held twice.
 */
#include "platform/raster/PixelRegion.h"

namespace Raster {
namespace {

void Append(std::vector<PixelRect>& rects, PixelRect const& rect)
{
    if (!rect.IsEmpty())
        rects.push_back(rect);
}

} // namespace

void PixelRegion::Add(PixelRect const& rect)
{
    Remove(rect);
    Append(m_rects, rect);
}

void PixelRegion::Remove(PixelRect const& rect)
{
    std::vector<PixelRect> rest;
    for (PixelRect const& part : m_rects) {
        auto const hole = Intersection(part, rect);
        if (hole.IsEmpty()) {
            rest.push_back(part);
            continue;
        }
        // Up to four strips surround the hole. Part (0, 0, 10, 10) with hole (2, 3, 5, 6) leaves
        // (0, 0, 10, 3), (0, 3, 2, 6), (5, 3, 10, 6) and (0, 6, 10, 10).
        Append(rest, {part.left, part.top, part.right, hole.top});
        Append(rest, {part.left, hole.top, hole.left, hole.bottom});
        Append(rest, {hole.right, hole.top, part.right, hole.bottom});
        Append(rest, {part.left, hole.bottom, part.right, part.bottom});
    }
    m_rects = std::move(rest);
}

std::vector<PixelRect> PixelRegion::GetPartsIn(PixelRect const& rect) const
{
    std::vector<PixelRect> parts;
    for (PixelRect const& part : m_rects)
        Append(parts, Intersection(part, rect));
    return parts;
}

} // namespace Raster
