#include "raster/pipeline/NormalBlend.h"

#include "raster/pipeline/WideVectors.h"

#include <cmath>

// Every step below is in single precision and in a fixed order: stored pictures depend on the last bit.

namespace Raster::NormalBlend {
namespace {

/// At or below this alpha, colour is not divided out again.
constexpr float NegligibleAlpha = 1e-20f;

enum class Rounding
{
    HalfUp,
    HalfToEven,
    None,
};

template <class Sample, Rounding rounding>
struct Blender
{
    static constexpr bool IsFloat = std::is_floating_point_v<Sample>;
    static constexpr float Full = FullValue<Sample>;

    static float Premultiply(float colour, float alpha) { return alpha == Full ? colour : alpha * colour * (1 / Full); }

    static float Weigh(float value, float weight)
    {
        // Zero times infinity would put a NaN into a pixel that takes nothing of this value.
        if constexpr (IsFloat)
            return weight == 0 && !std::isfinite(value) ? 0 : weight * value;
        else
            return weight * value;
    }

    static float Mix(float source, float destination, float keep)
    {
        return Weigh(source, 1 - keep) + Weigh(destination, keep);
    }

    static float Unpremultiply(float colour, float alpha, float inverseAlpha)
    {
        float const straight = colour * Full * inverseAlpha;
        float const limited = IsFloat || straight < Full ? straight : Full;
        bool const divides = (alpha != Full) & (alpha > NegligibleAlpha); // No branch, so that it vectorises.
        return divides ? limited : colour;
    }

    /// Blended integers stay within a rounding error of their range, so the casts are safe.
    static Sample Store(float value)
    {
        constexpr float wholeNumbersOnly = 1 << 23; // From here up, floats have no fraction.
        if constexpr (rounding == Rounding::HalfToEven)
            return static_cast<Sample>(static_cast<int>(value + wholeNumbersOnly - wholeNumbersOnly));
        else if constexpr (rounding == Rounding::HalfUp)
            return static_cast<Sample>(static_cast<int>(value + 0.5f));
        else
            return value;
    }

    /// Plane by plane, in loops that the compiler can vectorise.
    static void Blend(int alphaChannel, ConstPixelSpan const& source, PixelSpan const& destination, Sample const* mask,
                      int count, int channelMask)
    {
        float keep[MaxSpanLength];
        float sourceAlpha[MaxSpanLength];
        float oldAlpha[MaxSpanLength];
        float alpha[MaxSpanLength];
        float inverseAlpha[MaxSpanLength];

        Sample const* const alphaIn = source.Get<Sample>(alphaChannel);
        Sample* const alphaOut = destination.Get<Sample>(alphaChannel);
        for (int i = 0; i < count; ++i) {
            keep[i] = 1 - mask[i] / Full;
            sourceAlpha[i] = alphaIn[i];
            oldAlpha[i] = alphaOut[i];
            alpha[i] = Mix(sourceAlpha[i], oldAlpha[i], keep[i]);
            inverseAlpha[i] = 1 / alpha[i];
        }

        for (int channel = 0; channel < alphaChannel; ++channel) {
            if (!(channelMask >> channel & 1))
                continue;
            Sample const* const in = source.Get<Sample>(channel);
            Sample* const out = destination.Get<Sample>(channel);
            for (int i = 0; i < count; ++i) {
                float const mixed = Mix(Premultiply(in[i], sourceAlpha[i]), Premultiply(out[i], oldAlpha[i]), keep[i]);
                out[i] = Store(Unpremultiply(mixed, alpha[i], inverseAlpha[i]));
            }
        }

        if (channelMask >> alphaChannel & 1) {
            for (int i = 0; i < count; ++i)
                alphaOut[i] = Store(alpha[i]);
        }
    }
};

void BlendInFormat(FormatInfo const& format, ConstPixelSpan const& source, PixelSpan const& destination,
                   ConstPixelSpan const& mask, int count, int channelMask)
{
    auto const blend = [&]<class Sample, Rounding rounding>(Blender<Sample, rounding> blender) {
        blender.Blend(format.AlphaChannel(), source, destination, mask.Get<Sample>(0), count, channelMask);
    };
    if (format.format == Format::RGBA8) // The one format that rounds this way.
        blend(Blender<std::uint8_t, Rounding::HalfToEven>());
    else if (format.maskFormat == Format::A8)
        blend(Blender<std::uint8_t, Rounding::HalfUp>());
    else if (format.maskFormat == Format::A16)
        blend(Blender<std::uint16_t, Rounding::HalfUp>());
    else
        blend(Blender<float, Rounding::None>());
}

} // namespace

void BlendSpan(FormatInfo const& format, ConstPixelSpan const& source, PixelSpan const& destination,
               ConstPixelSpan const& mask, int count, int channelMask)
{
    WithWidestVectors([&] { BlendInFormat(format, source, destination, mask, count, channelMask); });
}

} // namespace Raster::NormalBlend
