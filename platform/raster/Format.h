#pragma once

#include "platform/kernel/Exception.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

namespace Raster {

/// The values are stored; 8 is not in use. Colour is never premultiplied, and the last channel is always alpha.
enum class Format
{
    RGBA8 = 0,
    RGBA16 = 1,
    IA8 = 2,
    IA16 = 3,
    CMYKA8 = 4,
    LAB16 = 5,
    A8 = 6,
    A16 = 7,
    RGBAUF = 9,
    AF = 10,
};

/// Pixels were offered in a format or size that the operation cannot take.
class CORVANE_API FormatException : public Kernel::Exception
{
public:
    using Exception::Exception;
};

inline constexpr int MaxChannels = 5;

/// In a channel mask bit k stands for channel k; bits beyond a format's channels mean nothing.
inline constexpr int AllChannels = -1;

/// A tile holds one channel: this many rows of this many bytes, whatever the size of a sample.
inline constexpr int TileHeight = 256;
inline constexpr int TileRowBytes = 256;
inline constexpr int TileBytes = TileHeight * TileRowBytes;

/// All that differs between formats.
struct FormatInfo
{
    Format format;
    std::string_view name;
    int channels;
    int sampleSize;
    Format maskFormat; ///< The one-channel format of the same depth.

    constexpr int PixelSize() const { return channels * sampleSize; }
    constexpr int TileWidth() const { return TileRowBytes / sampleSize; }
    constexpr int AlphaChannel() const { return channels - 1; }
    constexpr bool IsAlphaOnly() const { return channels == 1; }
    constexpr bool IsRGB() const
    {
        return format == Format::RGBA8 || format == Format::RGBA16 || format == Format::RGBAUF;
    }
    constexpr int FullChannelSet() const { return (1 << channels) - 1; }
    constexpr bool HasAllChannels(int mask) const { return (mask & FullChannelSet()) == FullChannelSet(); }
};

inline constexpr std::array<FormatInfo, 10> Formats{{
    {Format::RGBA8, "RGBA8", 4, 1, Format::A8},
    {Format::RGBA16, "RGBA16", 4, 2, Format::A16},
    {Format::RGBAUF, "RGBAUF", 4, 4, Format::AF},
    {Format::IA8, "IA8", 2, 1, Format::A8},
    {Format::IA16, "IA16", 2, 2, Format::A16},
    {Format::CMYKA8, "CMYKA8", 5, 1, Format::A8},
    {Format::LAB16, "LAB16", 4, 2, Format::A16},
    {Format::A8, "A8", 1, 1, Format::A8},
    {Format::A16, "A16", 1, 2, Format::A16},
    {Format::AF, "AF", 1, 4, Format::AF},
}};

/// Null for a value that names no format.
constexpr FormatInfo const* FindFormat(Format format)
{
    for (FormatInfo const& info : Formats) {
        if (info.format == format)
            return &info;
    }
    return nullptr;
}

constexpr FormatInfo const& GetFormatInfo(Format format)
{
    FormatInfo const* const info = FindFormat(format);
    return info ? *info : throw FormatException("Unknown pixel format");
}

/// Opaque, or fully selected. Float colour may go beyond it.
template <class Sample>
inline constexpr Sample FullValue = std::is_floating_point_v<Sample> ? Sample(1) : std::numeric_limits<Sample>::max();

/// Calls `visit` with a zero of the format's sample type. Most pixel code depends on nothing else at compile time, and
/// so exists three times rather than ten.
template <class Visitor>
decltype(auto) VisitSampleType(FormatInfo const& format, Visitor&& visit)
{
    switch (format.sampleSize) {
    case sizeof(std::uint8_t):
        return visit(std::uint8_t{});
    case sizeof(std::uint16_t):
        return visit(std::uint16_t{});
    default:
        return visit(float{});
    }
}

} // namespace Raster
