/*
 * Copies and clears planes of samples, and moves pixels between planes and interleaved buffers,
 * where both directions share one strided copy.
 */
#include "platform/raster/PixelSpan.h"

#include <cstring>

namespace Raster {
namespace {

void CopyStrided(FormatInfo const& format, std::byte const* from, std::ptrdiff_t fromStep, std::byte* to,
                 std::ptrdiff_t toStep, int count)
{
    // The visitor's argument only supplies a sample's size, fixed at compile time for each memcpy.
    VisitSampleType(format, [=](auto sample) {
        for (int i = 0; i < count; ++i)
            std::memcpy(to + i * toStep, from + i * fromStep, sizeof sample);
    });
}

} // namespace

void CopySpan(FormatInfo const& format, ConstPixelSpan const& from, PixelSpan const& to, int count, int channelMask)
{
    for (int channel = 0; channel < format.channels; ++channel) {
        if ((channelMask >> channel & 1) && to.planes[channel] && from.planes[channel] != to.planes[channel])
            std::memmove(to.planes[channel], from.planes[channel], count * format.sampleSize);
    }
}

void ClearSpan(FormatInfo const& format, PixelSpan const& span, int count)
{
    // Every plane of the format must exist here; CopySpan alone skips null ones.
    for (int channel = 0; channel < format.channels; ++channel)
        std::memset(span.planes[channel], 0, count * format.sampleSize);
}

void Interleave(FormatInfo const& format, ConstPixelSpan const& from, std::byte* to, int count)
{
    // Each channel starts one sample further on and then strides by whole pixels: in RGBA8,
    // channel 1 fills bytes 1, 5, 9 and so on.
    for (int channel = 0; channel < format.channels; ++channel, to += format.sampleSize)
        CopyStrided(format, from.planes[channel], format.sampleSize, to, format.PixelSize(), count);
}

void Deinterleave(FormatInfo const& format, std::byte const* from, PixelSpan const& to, int count)
{
    for (int channel = 0; channel < format.channels; ++channel, from += format.sampleSize)
        CopyStrided(format, from, format.PixelSize(), to.planes[channel], format.sampleSize, count);
}

} // namespace Raster
