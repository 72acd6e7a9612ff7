#pragma once

#include "platform/raster/DynamicPalette.h"

namespace Raster {

/// The 216 web-safe colours, and then (0, 0, 0, 0) as the transparent entry.
CORVANE_API DynamicPalette MakeWebSafePalette();

/// The transparent entry, if there is one, for a pixel that is not fully opaque. Otherwise the entry at the least RGB
/// distance, and of several the last. The palette must not be empty.
CORVANE_API DynamicPalette::Colour NearestPaletteColour(DynamicPalette const& palette,
                                                        DynamicPalette::Colour const& pixel);

/// The same for MakeWebSafePalette, without a search: its colours form a cube, and the step is odd, so none tie.
inline DynamicPalette::Colour NearestWebSafeColour(DynamicPalette::Colour const& pixel)
{
    auto const nearest = [](unsigned value) {
        constexpr unsigned step = DynamicPalette::WebSafeStep;
        return static_cast<std::uint16_t>((value + step / 2) / step * step);
    };
    if (pixel[3] != FullValue<std::uint16_t>)
        return {};
    return {nearest(pixel[0]), nearest(pixel[1]), nearest(pixel[2]), pixel[3]};
}

} // namespace Raster
