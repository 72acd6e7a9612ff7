/*
 * Mixes a source span into a destination, in place, by the weights of a mask. BlendSpan picks the
 * arithmetic for the sample format, and Blend first works out each pixel's weight and alphas, then
 * mixes the colour planes with them and stores alpha last. These values sit in arrays of
 * MaxSpanLength, so count must not exceed that. A plane is written only if its bit in channelMask
 * is set.
 */
#include "raster/pipeline/NormalBlend.h"

#include "platform/raster/WideVectors.h"
#include "raster/pipeline/SampleArithmetic.h"

#include <cmath>

// Every step below is in single precision and in a fixed order: stored pictures depend on the last bit.

namespace Raster::NormalBlend {
namespace {

template <class Arithmetic>
struct Blender
{
    using Sample = typename Arithmetic::Sample;

    static float Weigh(float value, float weight)
    {
        // Zero times infinity would put a NaN into a pixel that takes nothing of this value.
        if constexpr (Arithmetic::IsFloat)
            return weight == 0 && !std::isfinite(value) ? 0 : weight * value;
        else
            return weight * value;
    }

    // A keep of 0 gives the source and 1 the destination; between them it interpolates, rather
    // than laying the source over the destination by its alpha.
    static float Mix(float source, float destination, float keep)
    {
        return Weigh(source, 1 - keep) + Weigh(destination, keep);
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
            // The destination's share: a mask value of 51 against a Full of 255 leaves 0.8.
            keep[i] = 1 - mask[i] / Arithmetic::Full;
            sourceAlpha[i] = alphaIn[i];
            oldAlpha[i] = alphaOut[i];
            alpha[i] = Mix(sourceAlpha[i], oldAlpha[i], keep[i]);
            // Infinite where alpha is 0; Unpremultiply is given alpha as well, so it can tell that
            // case apart.
            inverseAlpha[i] = 1 / alpha[i];
        }

        for (int channel = 0; channel < alphaChannel; ++channel) {
            // A channelMask of 5 is binary 101 and lets planes 0 and 2 through.
            if (!(channelMask >> channel & 1))
                continue;
            Sample const* const in = source.Get<Sample>(channel);
            Sample* const out = destination.Get<Sample>(channel);
            for (int i = 0; i < count; ++i) {
                // Premultiplying keeps a transparent pixel's colour out of the mix: an opaque 0.8
                // mixed evenly with a transparent pixel gives 0.4 at alpha 0.5, which is 0.8 again
                // once divided.
                float const mixed = Mix(Arithmetic::Premultiply(in[i], sourceAlpha[i]),
                                        Arithmetic::Premultiply(out[i], oldAlpha[i]), keep[i]);
                // Divides by the alpha before Store has converted it, so that conversion doesn't
                // shift the colours.
                out[i] = Arithmetic::Store(Arithmetic::Unpremultiply(mixed, alpha[i], inverseAlpha[i]));
            }
        }

        if (channelMask >> alphaChannel & 1) {
            for (int i = 0; i < count; ++i)
                alphaOut[i] = Arithmetic::Store(alpha[i]);
        }
    }
};

} // namespace

void BlendSpan(FormatInfo const& format, ConstPixelSpan const& source, PixelSpan const& destination,
               ConstPixelSpan const& mask, int count, int channelMask)
{
    WithWidestVectors([&] {
        VisitSampleArithmetic(format, [&]<class Arithmetic>(Arithmetic) {
            // The mask is read from its plane 0 as the same sample type as the pixels, so its
            // format has to match in that.
            Blender<Arithmetic>::Blend(format.AlphaChannel(), source, destination,
                                       mask.Get<typename Arithmetic::Sample>(0), count, channelMask);
        });
    });
}

} // namespace Raster::NormalBlend
