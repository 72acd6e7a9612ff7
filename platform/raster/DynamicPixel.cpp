/*
 * Converts one pixel as a span of length one: its samples are separated by channel, converted, and
 * put side by side again.
 */
#include "platform/raster/DynamicPixel.h"

#include "platform/raster/PixelConversion.h"

namespace Raster {

DynamicPixel DynamicPixel::ConvertTo(Format format) const
{
    DynamicPixel result(format);
    SpanStorage in;
    SpanStorage out;
    Deinterleave(*m_format, m_bytes.data(), in.Get(), 1);
    ConvertSpan(*m_format, in.Get(), *result.m_format, out.Get(), 1);
    Interleave(*result.m_format, out.Get(), result.m_bytes.data(), 1);
    return result;
}

} // namespace Raster
