/*
 * Turns spans of one pixel format into another, by way of four float planes when nothing shorter
 * will do. ConvertSpan tries a plain copy first, then the integer shortcuts, and only then
 * DecodeSpan into a scratch buffer followed by EncodeSpan. Decode and Encode choose the colour
 * rule by format and handle alpha in a separate last step. Lab pixels take a detour through
 * interleaved arrays and ICCManager. Those arrays, like the scratch buffer, hold MaxSpanLength
 * pixels, so a larger count would run past them.
 */
#include "platform/raster/PixelConversion.h"

#include "platform/raster/ICCManager.h"
#include "platform/raster/WideVectors.h"

#include <algorithm>

namespace Raster {
namespace {

constexpr int ColourChannels = 3;
// Alpha's place among the float planes. In CMYKA8 the same index holds black, so sample planes get
// their alpha index from format.AlphaChannel() instead.
constexpr int AlphaPlane = 3;
constexpr int BlackPlane = 3;

// The three weights add up to 1, so equal red, green and blue keep their value as grey.
constexpr float RedWeight = 0.299f;
constexpr float GreenWeight = 0.587f;
constexpr float BlueWeight = 0.114f;

/// Fills one plane from the samples at the same index in others. Loops of this shape are vectorised.
template <class Out, class Rule, class... In>
void MapPlane(Out* __restrict out, int count, Rule rule, In const*... in)
{
    for (int i = 0; i < count; ++i)
        out[i] = rule(in[i]...);
}

template <class Sample>
void DecodeColourSample(Sample const* in, float* out, int count)
{
    auto const decode = [](Sample value) {
        if constexpr (std::is_floating_point_v<Sample>)
            return Saturate(value); // which reads NaN as 0, as the device does
        else
            return Normalise(value);
    };
    MapPlane(out, count, decode, in);
}

void DecodeInks(ConstPixelSpan const& in, PixelSpan const& rgba, int count)
{
    // Amounts to (1 - ink) * (1 - black): with both samples at 51, or 0.2, the sum is 0.2 * 0.8 +
    // 0.2 = 0.36 and the colour 0.64. The minimum stops rounding from pushing the sum past 1 and
    // the colour below 0.
    auto const decode = [](std::uint8_t ink, std::uint8_t black) {
        float const k = Normalise(black);
        return 1 - std::min(Normalise(ink) * (1 - k) + k, 1.0f);
    };
    for (int channel = 0; channel < ColourChannels; ++channel)
        MapPlane(rgba.Get<float>(channel), count, decode, in.Get<std::uint8_t>(channel),
                 in.Get<std::uint8_t>(BlackPlane));
}

void DecodeLab(ConstPixelSpan const& in, PixelSpan const& rgba, int count)
{
    std::array<LABA16, MaxSpanLength> lab;
    std::array<RGBAF, MaxSpanLength> rgb{};
    Interleave(GetFormatInfo(Format::LAB16), in, reinterpret_cast<std::byte*>(lab.data()), count);
    ICCManager::GetInstance().DoLABA16ToRGBAFTransform(lab.data(), rgb.data(), count);
    // Writes the alpha plane as well, with whatever the transform gave. Decode replaces it
    // afterwards with the source's own alpha.
    Deinterleave(GetFormatInfo(Format::RGBAUF), reinterpret_cast<std::byte const*>(rgb.data()), rgba, count);
}

template <class Sample>
void Decode(FormatInfo const& format, ConstPixelSpan const& in, PixelSpan const& rgba, int count)
{
    switch (format.format) {
    case Format::CMYKA8:
        DecodeInks(in, rgba, count);
        break;
    case Format::LAB16:
        DecodeLab(in, rgba, count);
        break;
    default: // Grey's one plane serves for all three.
        for (int channel = 0; channel < ColourChannels; ++channel)
            DecodeColourSample(in.Get<Sample>(format.IsRGB() ? channel : 0), rgba.Get<float>(channel), count);
    }
    // Alpha is scaled but not clamped, so float alpha beyond [0, 1] survives; a NaN passes through
    // here and becomes 0 in EncodePlane.
    auto const normalise = [](Sample value) { return Normalise(value); };
    MapPlane(rgba.Get<float>(AlphaPlane), count, normalise, in.Get<Sample>(format.AlphaChannel()));
}

template <class Sample>
void EncodePlane(float const* in, Sample* out, int count)
{
    // Float alpha keeps values beyond [0, 1], but not NaN, which integer samples saturate to 0 too.
    auto const quantise = [](float value) { return Quantise<Sample>(value == value ? value : 0.0f); };
    MapPlane(out, count, quantise, in);
}

template <class Sample>
void EncodeGrey(ConstPixelSpan const& rgba, Sample* out, int count)
{
    // Pure green as an 8-bit sample: 0.587 * 255 + 0.5 = 150.185, which is cut to 150.
    auto const luma = [](float r, float g, float b) {
        return Quantise<Sample>(r * RedWeight + g * GreenWeight + b * BlueWeight);
    };
    MapPlane(out, count, luma, rgba.Get<float>(0), rgba.Get<float>(1), rgba.Get<float>(2));
}

/// As much black as possible, and no profile.
void EncodeInks(ConstPixelSpan const& rgba, PixelSpan const& out, int count)
{
    // The same as 1 minus the largest of the three, so at least one of the colour inks comes out
    // as 0.
    auto const findBlack = [](float r, float g, float b) { return std::min(std::min(1 - r, 1 - g), 1 - b); };
    // The inverse of DecodeInks. Colour (0.8, 0.4, 0.2) has black 0.2 and inks 0, 0.5 and 0.75;
    // decoding the second gives 0.5 * 0.8 = 0.4 again. Pure black has k = 1, where the division
    // would be 0 / 0, so it gets no colour ink.
    auto const findInk = [](float colour, float k) {
        return Quantise<std::uint8_t>(k < 1 ? (1 - colour - k) / (1 - k) : 0);
    };
    // Kept as floats so that the inks are worked out from the exact black, not from its rounded
    // sample.
    std::array<float, MaxSpanLength> black;
    MapPlane(black.data(), count, findBlack, rgba.Get<float>(0), rgba.Get<float>(1), rgba.Get<float>(2));
    for (int channel = 0; channel < ColourChannels; ++channel)
        MapPlane(out.Get<std::uint8_t>(channel), count, findInk, rgba.Get<float>(channel), black.data());
    EncodePlane(black.data(), out.Get<std::uint8_t>(BlackPlane), count);
}

void EncodeLab(ConstPixelSpan const& rgba, PixelSpan const& out, int count)
{
    std::array<RGBAF, MaxSpanLength> rgb;
    std::array<LABA16, MaxSpanLength> lab{};
    Interleave(GetFormatInfo(Format::RGBAUF), rgba, reinterpret_cast<std::byte*>(rgb.data()), count);
    ICCManager::GetInstance().DoRGBAFToLABA16Transform(rgb.data(), lab.data(), count);
    Deinterleave(GetFormatInfo(Format::LAB16), reinterpret_cast<std::byte const*>(lab.data()), out, count);
}

template <class Sample>
void Encode(FormatInfo const& format, ConstPixelSpan const& rgba, PixelSpan const& out, int count)
{
    switch (format.format) {
    case Format::IA8:
    case Format::IA16:
        EncodeGrey(rgba, out.Get<Sample>(0), count);
        break;
    case Format::CMYKA8:
        EncodeInks(rgba, out, count);
        break;
    case Format::LAB16:
        EncodeLab(rgba, out, count);
        break;
    default: // Red, green and blue, or no colour at all.
        // Colour planes come before alpha, so alpha's index is also their number: 3 for RGBA, 0
        // for an alpha-only format, where the loop does not run.
        for (int channel = 0; channel < format.AlphaChannel(); ++channel)
            EncodePlane(rgba.Get<float>(channel), out.Get<Sample>(channel), count);
    }
    // Has to follow the switch: EncodeLab has filled every channel of the output, alpha included,
    // and the source's alpha must win.
    EncodePlane(rgba.Get<float>(AlphaPlane), out.Get<Sample>(format.AlphaChannel()), count);
}

/// Between the 8- and 16-bit samples of one layout, what decoding and encoding give, without the floats between:
/// each 8-bit value times 257 one way, and the nearest 8-bit value, (v + 128) / 257, the other. False for other pairs.
bool ConvertSampleSize(FormatInfo const& from, ConstPixelSpan const& in, FormatInfo const& to, PixelSpan const& out,
                       int count)
{
    // 257 is 65535 / 255, so both ends of the range meet: 255 * 257 = 65535. Back again, 65535 +
    // 128 = 65663 divides to 255 and still fits a byte. The unsigned sum is wider than 16 bits, so
    // it cannot wrap.
    auto const widen = [](std::uint8_t value) { return static_cast<std::uint16_t>(value * 257); };
    auto const narrow = [](std::uint16_t value) { return static_cast<std::uint8_t>((value + 128u) / 257u); };
    bool const wider = (from.format == Format::RGBA8 && to.format == Format::RGBA16) ||
                       (from.format == Format::IA8 && to.format == Format::IA16);
    // Nothing has been written when this gives up, so the caller can still go through floats.
    if (!wider && !(from.format == Format::RGBA16 && to.format == Format::RGBA8))
        return false;
    WithWidestVectors([&] {
        for (int channel = 0; channel < from.channels; ++channel) {
            if (wider)
                MapPlane(out.Get<std::uint16_t>(channel), count, widen, in.Get<std::uint8_t>(channel));
            else
                MapPlane(out.Get<std::uint8_t>(channel), count, narrow, in.Get<std::uint16_t>(channel));
        }
    });
    return true;
}

void KeepHighBytes(ConstPixelSpan const& in, PixelSpan const& out, int channels, int count)
{
    // 511 gives 1 here, where rounding as in ConvertSampleSize would give 2.
    auto const highByte = [](std::uint16_t value) { return static_cast<std::uint8_t>(value >> 8); };
    for (int channel = 0; channel < channels; ++channel)
        MapPlane(out.Get<std::uint8_t>(channel), count, highByte, in.Get<std::uint16_t>(channel));
}

} // namespace

void DecodeSpan(FormatInfo const& format, ConstPixelSpan const& in, PixelSpan const& rgba, int count)
{
    // Checked before any plane is written. ConvertSpan relies on this for its own exception.
    if (format.IsAlphaOnly())
        throw FormatException("Alpha-only pixels have no colour to convert");
    WithWidestVectors(
        [&] { VisitSampleType(format, [&]<class Sample>(Sample) { Decode<Sample>(format, in, rgba, count); }); });
}

void EncodeSpan(FormatInfo const& format, ConstPixelSpan const& rgba, PixelSpan const& out, int count)
{
    WithWidestVectors(
        [&] { VisitSampleType(format, [&]<class Sample>(Sample) { Encode<Sample>(format, rgba, out, count); }); });
}

void ConvertSpan(FormatInfo const& from, ConstPixelSpan const& in, FormatInfo const& to, PixelSpan const& out,
                 int count)
{
    // Must come first: an alpha-only format can be copied to itself, but DecodeSpan would throw
    // for it.
    if (from.format == to.format) {
        CopySpan(from, in, out, count);
    } else if (from.format == Format::IA16 && to.format == Format::IA8) {
        KeepHighBytes(in, out, from.channels, count); // The one pair that truncates rather than rounds.
    } else if (!ConvertSampleSize(from, in, to, out, count)) {
        // One buffer per thread, so parallel conversions don't share it. It still holds the
        // previous span, which is harmless because Decode fills all four planes up to `count`
        // before Encode reads them.
        thread_local SpanStorage storage;
        PixelSpan const rgba = storage.Get();
        DecodeSpan(from, in, rgba, count);
        EncodeSpan(to, rgba, out, count);
    }
}

} // namespace Raster
