#pragma once

#include "platform/raster/Format.h"

#include <cstddef>

namespace Raster {

/// Neighbouring pixels of one row, as a pointer to the first sample of each channel. It owns nothing.
template <class Byte>
struct BasicSpan
{
    std::array<Byte*, MaxChannels> planes{};

    template <class Sample>
    auto* Get(int channel) const
    {
        return reinterpret_cast<std::conditional_t<std::is_const_v<Byte>, Sample const, Sample>*>(planes[channel]);
    }

    BasicSpan Advanced(std::ptrdiff_t bytes) const
    {
        auto const at = [&](int channel) { return planes[channel] ? planes[channel] + bytes : nullptr; };
        return {{at(0), at(1), at(2), at(3), at(4)}};
    }

    operator BasicSpan<std::byte const>() const requires(!std::is_const_v<Byte>)
    {
        return {{planes[0], planes[1], planes[2], planes[3], planes[4]}};
    }
};

using PixelSpan = BasicSpan<std::byte>;
using ConstPixelSpan = BasicSpan<std::byte const>;

/// No span is longer than a row of the widest tile.
inline constexpr int MaxSpanLength = TileRowBytes;

/// Room for one span of any format.
class SpanStorage
{
public:
    PixelSpan Get() { return {{m_planes[0], m_planes[1], m_planes[2], m_planes[3], m_planes[4]}}; }

private:
    alignas(64) std::byte m_planes[MaxChannels][MaxSpanLength * sizeof(float)]{};
};

/// Copies the chosen channels bit for bit. A plane may be copied onto itself, and a destination without a plane (null)
/// takes nothing of it.
CORVANE_API void CopySpan(FormatInfo const& format, ConstPixelSpan const& from, PixelSpan const& to, int count,
                          int channelMask = AllChannels);
CORVANE_API void ClearSpan(FormatInfo const& format, PixelSpan const& span, int count);

/// Between planes and the layout of a buffer, where a pixel's samples lie side by side.
CORVANE_API void Interleave(FormatInfo const& format, ConstPixelSpan const& from, std::byte* to, int count);
CORVANE_API void Deinterleave(FormatInfo const& format, std::byte const* from, PixelSpan const& to, int count);

} // namespace Raster
