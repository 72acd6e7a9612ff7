#pragma once

#include "platform/kernel/Numeric.h"
#include "platform/renderer/Fill.h"

#include <algorithm>
#include <array>

namespace Renderer {

/// Red, green and blue from 0 to 255, as text formats write them.
inline std::array<int, 3> ToRGB8(Colour const& colour)
{
    auto const convert = [](double value) { return std::clamp(Kernel::FloorToInt(value * 255 + 0.5), 0, 255); };
    return {convert(colour.red), convert(colour.green), convert(colour.blue)};
}

} // namespace Renderer
