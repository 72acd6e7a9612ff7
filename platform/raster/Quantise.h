#pragma once

#include "platform/raster/DynamicBitmap.h"

namespace Raster {

/// A picture in a few flat colours.
struct QuantisedImage
{
    /// Red, green and blue, each from 0 to 255.
    using Colour = std::array<double, 3>;

    static constexpr int MaxColours = 16;
    /// The index of a pixel that is less than half opaque, and of any outside the picture.
    static constexpr int Clear = MaxColours;

    int GetIndex(int x, int y) const
    {
        return x < 0 || x >= width || y < 0 || y >= height ? Clear : indices[GetOffset(x, y)];
    }
    std::size_t GetOffset(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }

    int width = 0;
    int height = 0;
    std::vector<Colour> palette; ///< Begins with the commonest colour.
    std::vector<std::uint8_t> indices;
};

/// Finds the colours that stand best for an sRGB bitmap. Throws for an alpha-only one.
QuantisedImage Quantise(DynamicBitmap const& bitmap);

} // namespace Raster
