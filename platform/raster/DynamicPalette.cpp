/*
 * Fills a palette whose entries are all held as RGBA16 samples, whatever format a colour arrives
 * in.
 */
#include "platform/raster/DynamicPalette.h"

namespace Raster {

void DynamicPalette::AddColour(DynamicPixel const& pixel, Role role)
{
    DynamicPixel const converted = pixel.ConvertTo(Format::RGBA16);
    std::memcpy(m_colours.emplace_back().data(), converted.GetBytes(), sizeof(Colour));
    if (role == Role::Transparent)
        m_transparentIndex = m_colours.size() - 1;
}

void DynamicPalette::AddWebSafeColours()
{
    using Sample = Colour::value_type;
    constexpr Sample full = FullValue<Sample>;
    // Five steps of 13107 make exactly 65535, giving six levels. The counters are int because the
    // next value, 78642, would wrap in a 16-bit sample and the loop would not end.
    for (int red = 0; red <= full; red += WebSafeStep) {
        for (int green = 0; green <= full; green += WebSafeStep) {
            for (int blue = 0; blue <= full; blue += WebSafeStep)
                m_colours.push_back({Sample(red), Sample(green), Sample(blue), full});
        }
    }
}

} // namespace Raster
