/*
 * Finds the palette entry for one pixel by scoring every entry and keeping the best. Where the
 * palette has a transparent entry, pixels that are not opaque are settled before the search.
 */
#include "raster/effects/dither/NearestColour.h"

#include "platform/raster/PixelConversion.h"

#include <cmath>

namespace Raster {
namespace {

using Colour = DynamicPalette::Colour;

constexpr int AlphaLane = 3;

/// From 0 to 1. Alpha counts only by being zero or not.
double Distance(Colour const& a, Colour const& b)
{
    // Without this, an opaque black pixel would be at distance 0 from the transparent entry (0, 0,
    // 0, 0) and could take it.
    if (a[AlphaLane] == 0 || b[AlphaLane] == 0)
        return a[AlphaLane] == b[AlphaLane] ? 0 : 1;
    double sum = 0;
    for (int channel = 0; channel < AlphaLane; ++channel) {
        double const difference = Normalise(a[channel]) - Normalise(b[channel]);
        sum += difference * difference;
    }
    // Black to white sums to 3, so the division keeps the result within 1 and the score in the
    // search from falling below 0.
    return std::sqrt(sum / 3);
}

} // namespace

DynamicPalette MakeWebSafePalette()
{
    DynamicPalette palette;
    palette.AddWebSafeColours();
    palette.AddColour(DynamicPixel(Format::RGBA8), DynamicPalette::Role::Transparent);
    return palette;
}

Colour NearestPaletteColour(DynamicPalette const& palette, Colour const& pixel)
{
    if (auto const transparent = palette.GetTransparentIndex();
        transparent && pixel[AlphaLane] != FullValue<std::uint16_t>)
        return palette.GetColour(*transparent);

    std::size_t best = 0;
    double bestScore = 0;
    for (std::size_t index = 0; index < palette.GetSize(); ++index) {
        if (double const score = 1 - Distance(palette.GetColour(index), pixel); score >= bestScore) {
            best = index;
            bestScore = score;
        }
    }
    return palette.GetColour(best);
}

} // namespace Raster
