#pragma once

#include "platform/raster/PixelSpan.h"

/// Conversions between pixel formats. Each decodes to four planes of floats (red, green, blue, alpha: the layout of
/// RGBAUF) and encodes from there. Alpha is converted on its own, and grey, CMYK and Lab are defined from sRGB.
///
/// A span has at most MaxSpanLength pixels, and input and output must not overlap.
namespace Raster {

/// Limits a value to [0, 1], taking NaN as 0.
constexpr float Saturate(float value)
{
    float const positive = value > 0 ? value : 0;
    return positive < 1 ? positive : 1;
}

/// The nearest sample, halves going up. A float sample is the value itself, in range or not.
template <class Sample>
constexpr Sample Quantise(float value)
{
    if constexpr (std::is_floating_point_v<Sample>)
        return value;
    else
        return static_cast<Sample>(static_cast<int>(Saturate(value) * FullValue<Sample> + 0.5f));
}

/// Multiplies by the reciprocal. Dividing would give other floats, and so other pixels.
template <class Sample>
constexpr float Normalise(Sample value)
{
    return value * (1.0f / FullValue<Sample>);
}

/// An alpha-only format has no colour to decode, so it converts to nothing but itself.
constexpr bool CanConvert(Format from, Format to)
{
    return from == to || !GetFormatInfo(from).IsAlphaOnly();
}

/// Float colour is clamped to [0, 1], float alpha is not; a NaN sample converts as 0. Throws FormatException for an
/// alpha-only format.
CORVANE_API void DecodeSpan(FormatInfo const& format, ConstPixelSpan const& in, PixelSpan const& rgba, int count);
CORVANE_API void EncodeSpan(FormatInfo const& format, ConstPixelSpan const& rgba, PixelSpan const& out, int count);

/// Between equal formats a copy, bit for bit. Throws FormatException unless CanConvert.
CORVANE_API void ConvertSpan(FormatInfo const& from, ConstPixelSpan const& in, FormatInfo const& to,
                             PixelSpan const& out, int count);

} // namespace Raster
