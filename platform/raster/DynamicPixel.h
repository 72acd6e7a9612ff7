#pragma once

#include "platform/raster/PixelSpan.h"

#include <cstring>

namespace Raster {

/// One pixel of any format, its samples side by side as in a buffer.
class CORVANE_API DynamicPixel
{
public:
    /// Every sample zero.
    explicit DynamicPixel(Format format) : m_format(&Raster::GetFormatInfo(format)) {}

    /// Throws FormatException unless the samples have the format's size and number.
    template <class Sample, std::size_t Count>
    DynamicPixel(Format format, std::array<Sample, Count> const& samples) : DynamicPixel(format)
    {
        static_assert(sizeof samples <= sizeof m_bytes);
        if (std::size_t(m_format->sampleSize) != sizeof(Sample) || std::size_t(m_format->channels) != Count)
            throw FormatException("The samples are not those of the pixel format");
        std::memcpy(m_bytes.data(), samples.data(), sizeof samples);
    }

    FormatInfo const& GetFormatInfo() const { return *m_format; }
    std::byte const* GetBytes() const { return m_bytes.data(); }

    /// As ConvertSpan does it.
    DynamicPixel ConvertTo(Format format) const;

private:
    FormatInfo const* m_format;
    std::array<std::byte, MaxChannels * sizeof(float)> m_bytes{};
};

} // namespace Raster
