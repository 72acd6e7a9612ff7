/*
 * Copies pixels between the packed host layout and the device's vectors, where only CMYKA8
 * differs.
 */
#include "platform/raster/DevicePixels.h"

#include <algorithm>

namespace Raster {
namespace {

constexpr int Inks = 4;
constexpr int AlphaLane = 3;
constexpr int FirstInkLane = 4;

} // namespace

void ToDevicePixels(FormatInfo const& format, std::byte const* from, std::byte* to, int count)
{
    if (format.format != Format::CMYKA8) {
        std::copy_n(from, count * format.PixelSize(), to);
        return;
    }
    // The bytes 1 2 3 4 5, alpha last, become 0 0 0 5 1 2 3 4. Lanes 0 to 2 carry nothing and are
    // zeroed so that the device gets defined bytes.
    for (int i = 0; i < count; ++i, from += format.PixelSize(), to += GetDevicePixelSize(format)) {
        std::fill_n(to, AlphaLane, std::byte{});
        to[AlphaLane] = from[Inks];
        std::copy_n(from, Inks, to + FirstInkLane);
    }
}

void FromDevicePixels(FormatInfo const& format, std::byte const* from, std::byte* to, int count)
{
    if (format.format != Format::CMYKA8) {
        std::copy_n(from, count * format.PixelSize(), to);
        return;
    }
    // Drops lanes 0 to 2, so a round trip restores the same five bytes.
    for (int i = 0; i < count; ++i, from += GetDevicePixelSize(format), to += format.PixelSize()) {
        std::copy_n(from + FirstInkLane, Inks, to);
        to[Inks] = from[AlphaLane];
    }
}

} // namespace Raster
