#pragma once

#include "platform/raster/Format.h"

#include <cstddef>

/// How a device stores a pixel: as a vector of its samples. There is no vector of five, so CMYKA8 takes eight lanes,
/// with alpha in lane 3 and the inks in the upper four. There the kernels' `.a` and `.hi` find them.
namespace Raster {

constexpr int GetDeviceLanes(FormatInfo const& format)
{
    return format.format == Format::CMYKA8 ? 8 : format.channels;
}

constexpr int GetDevicePixelSize(FormatInfo const& format)
{
    return GetDeviceLanes(format) * format.sampleSize;
}

/// From and to the layout of a DynamicBuffer.
void ToDevicePixels(FormatInfo const& format, std::byte const* from, std::byte* to, int count);
void FromDevicePixels(FormatInfo const& format, std::byte const* from, std::byte* to, int count);

} // namespace Raster
