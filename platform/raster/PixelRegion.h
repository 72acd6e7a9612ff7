#pragma once

#include "platform/raster/PixelRect.h"

#include <vector>

namespace Raster {

/// A set of pixels, kept as rectangles that don't overlap.
class PixelRegion
{
public:
    void Add(PixelRect const& rect);
    void Remove(PixelRect const& rect);
    /// The parts that lie in the rectangle; none is empty.
    std::vector<PixelRect> GetPartsIn(PixelRect const& rect) const;

private:
    std::vector<PixelRect> m_rects;
};

} // namespace Raster
