#pragma once

#include "platform/raster/PixelConversion.h"
#include "platform/renderer/Fill.h"

#include <array>

namespace Renderer {

/// Red, green and blue from 0 to 255, as text formats write them.
inline std::array<int, 3> ToRGB8(Colour const& colour)
{
    auto const convert = Raster::Quantise<std::uint8_t>;
    return {convert(colour.red), convert(colour.green), convert(colour.blue)};
}

} // namespace Renderer
