/*
 * Blends a run of interleaved pixels over another, with straight alpha and one byte of coverage
 * for each pixel. CompositeOver picks the instance of Over for the sample type and channel count;
 * Over settles the plain cases by skipping or copying and leaves the rest to BlendPixel, which
 * works in floats.
 */
#include "platform/renderer/Composite.h"

#include "platform/raster/PixelConversion.h"

#include <cstring>

namespace Renderer {
namespace {

using Raster::FullValue;
using Raster::Normalise;
using Raster::Quantise;
using Raster::Saturate;

template <class Sample, std::size_t Channels>
void BlendPixel(std::array<Sample, Channels> const& source, float coverage, std::array<Sample, Channels>& pixel)
{
    float const above = Saturate(Normalise(source.back())) * coverage;
    if (above == 0)
        return;
    // An opaque source at half coverage over a pixel of alpha 0.5 gives above 0.5, below 0.25, a
    // share of two thirds and a new alpha of 0.75. The sum isn't zero here, because a zero `above`
    // has already returned.
    float const below = Saturate(Normalise(pixel.back())) * (1 - above);
    float const share = above / (above + below);
    for (std::size_t channel = 0; channel + 1 < Channels; ++channel) {
        float const old = Normalise(pixel[channel]);
        // Over an empty pixel the source's colour is taken as it stands, with no rounding and
        // nothing of the colour that the empty pixel held.
        pixel[channel] =
            below == 0 ? source[channel] : Quantise<Sample>(old + (Normalise(source[channel]) - old) * share);
    }
    pixel.back() = Quantise<Sample>(above + below);
}

template <class Sample, std::size_t Channels>
void Over(std::byte const* source, int sourceStep, std::uint8_t const* coverage, std::byte* destination, int count)
{
    std::array<Sample, Channels> top;
    std::array<Sample, Channels> pixel;
    for (int i = 0; i < count; ++i, source += sourceStep * sizeof top, destination += sizeof pixel) {
        if (coverage[i] == 0)
            continue;
        std::memcpy(&top, source, sizeof top);
        std::memcpy(&pixel, destination, sizeof pixel);
        // At full coverage, an opaque source hides what is below, and an empty pixel adds nothing
        // to what covers it. Both end in the source itself, so its bytes are copied without a trip
        // through floats.
        if (coverage[i] == FullValue<std::uint8_t> && (top.back() == FullValue<Sample> || pixel.back() == 0)) {
            std::memcpy(destination, source, sizeof top);
        } else {
            BlendPixel(top, Normalise(coverage[i]), pixel);
            std::memcpy(destination, &pixel, sizeof pixel);
        }
    }
}

} // namespace

void CompositeOver(Raster::FormatInfo const& format, std::byte const* source, int sourceStep,
                   std::uint8_t const* coverage, std::byte* destination, int count)
{
    VisitSampleType(format, [&]<class Sample>(Sample) {
        // The table is indexed by the channel count less one, so the count must lie between 1 and
        // 5.
        constexpr std::array byChannels{Over<Sample, 1>, Over<Sample, 2>, Over<Sample, 3>, Over<Sample, 4>,
                                        Over<Sample, 5>};
        byChannels[format.channels - 1](source, sourceStep, coverage, destination, count);
    });
}

} // namespace Renderer
