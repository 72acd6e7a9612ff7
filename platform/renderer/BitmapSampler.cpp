/*
 * Maps device pixels back into a bitmap and reads them there, by plain copy, nearest pixel or
 * weighted average. The constructor inverts the transform once and derives from it how many
 * samples a device pixel needs and which resampler applies. Read tries CopyAligned first and
 * otherwise has Resample work out each pixel, with AddBilinear adding up the samples. Both routes
 * fill the same span.
 */
#include "platform/renderer/BitmapSampler.h"

#include "platform/kernel/Numeric.h"
#include "platform/raster/PixelConversion.h"

#include <cmath>

namespace Renderer {
namespace {

using Kernel::FloorToInt;
using Raster::Normalise;

constexpr int MaxTaps = 16;

/// For a step of one device pixel that is (x, y) in the bitmap.
int CountTaps(double x, double y)
{
    // Rounds the step up, less a small tolerance: 2.5 bitmap pixels need 3 taps, while exactly 2
    // need 2. The fmin comes before the conversion to int, so an infinite or NaN step becomes
    // MaxTaps.
    return std::clamp(FloorToInt(std::fmin(std::hypot(x, y) + 1 - Raster::EdgeTolerance, MaxTaps)), 1, MaxTaps);
}

} // namespace

// The members build on one another in the order of their declaration: the inverse gives the taps,
// and the taps choose the resampler. More than one tap on either axis means that the bitmap
// shrinks, which calls for `down`.
BitmapSampler::BitmapSampler(Raster::DynamicBitmap const& bitmap, Geometry::Transform const& bitmapToDevice,
                             Raster::ResamplerType up, Raster::ResamplerType down)
    : m_bitmap(bitmap), m_format(bitmap.GetFormatInfo()), m_reader(bitmap),
      m_toBitmap(InverseAffineParams(bitmapToDevice)), m_taps{CountTaps(m_toBitmap.xx, m_toBitmap.yx),
                                                              CountTaps(m_toBitmap.xy, m_toBitmap.yy)},
      m_type(m_taps.width * m_taps.height > 1 ? down : up)
{
    bitmap.RequirePixels();
}

Raster::ConstPixelSpan BitmapSampler::Read(int x, int y, int count)
{
    if (!CopyAligned(x, y, count)) {
        VisitSampleType(m_format, [&]<class Sample>(Sample) {
            for (int i = 0; i < count; ++i)
                Resample<Sample>(x + i, y, i);
        });
    }
    return m_pixels.Get();
}

bool BitmapSampler::CopyAligned(int x, int y, int count)
{
    int const left = FloorToInt(x + m_toBitmap.tx);
    int const row = FloorToInt(y + m_toBitmap.ty);
    // Only a shift by whole pixels passes. A shift of 3.25 gives left - x = 3, which differs from
    // the transform, so the pixels are resampled. So are runs that leave the bitmap, since this
    // route can't extend its edges.
    if (!m_bitmap.Contains(left, row) || left + count > m_bitmap.GetWidth() ||
        m_toBitmap != Geometry::Transform::Translation(left - x, row - y))
        return false;
    // The planes from MoveTo are used only up to the tile's right edge. With an edge at column 64,
    // ten pixels from column 60 are copied as 4 and then 6.
    for (int done = 0; done < count;) {
        auto const pixels = m_reader.MoveTo(left + done, row);
        int const length = std::min(count - done, m_reader.GetTileRect().right - (left + done));
        CopySpan(m_format, pixels, m_pixels.Get().Advanced(done * m_format.sampleSize), length);
        done += length;
    }
    return true;
}

template <class Sample>
void BitmapSampler::Resample(int x, int y, int index)
{
    int const alpha = m_format.AlphaChannel();
    std::array<Sample, Raster::MaxChannels> pixel{};
    if (m_type == Raster::ResamplerType::NearestNeighbour) {
        auto const centre = m_toBitmap.Apply({x + 0.5, y + 0.5});
        pixel = m_reader.Read<Sample, Raster::Repeat>(FloorToInt(centre.x), FloorToInt(centre.y));
    } else {
        Sum sum{};
        for (int v = 0; v < m_taps.height; ++v) {
            for (int u = 0; u < m_taps.width; ++u) {
                // Taps sit in the centres of equal parts: two across lie at x + 0.25 and x + 0.75.
                AddBilinear<Sample>(m_toBitmap.Apply({x + (u + 0.5) / m_taps.width, y + (v + 0.5) / m_taps.height}),
                                    sum);
            }
        }
        // The colours were summed with alpha as part of their weight, so dividing by the summed
        // alpha makes them straight again. An opaque and a clear pixel in equal shares give the
        // opaque one's colour at alpha 0.5. Without any alpha the colours stay zero, and nothing
        // is divided by zero.
        for (int channel = 0; channel < alpha && sum[alpha] > 0; ++channel)
            pixel[channel] = Raster::Quantise<Sample>(sum[channel] / sum[alpha]);
        pixel[alpha] = Raster::Quantise<Sample>(sum[alpha] / static_cast<float>(m_taps.width * m_taps.height));
    }
    for (int channel = 0; channel <= alpha; ++channel)
        m_pixels.Get().Get<Sample>(channel)[index] = pixel[channel];
}

template <class Sample>
void BitmapSampler::AddBilinear(Kernel::PointT<double> position, Sum& sum)
{
    int const alpha = m_format.AlphaChannel();
    // Pixel centres lie at halves, so position 2.5 is exactly column 2. The fmax turns NaN into 0,
    // and the bounds keep the conversion to int in range; the reader's Repeat deals with
    // neighbours beyond the edge.
    double const x = std::fmin(std::fmax(position.x - 0.5, 0), m_bitmap.GetWidth());
    double const y = std::fmin(std::fmax(position.y - 0.5, 0), m_bitmap.GetHeight());
    int const left = FloorToInt(x);
    int const top = FloorToInt(y);
    for (int const row : {top, top + 1}) {
        for (int const column : {left, left + 1}) {
            auto const pixel = m_reader.Read<Sample, Raster::Repeat>(column, row);
            // At x = 2.25, column 2 has a share of 0.75 and column 3 has 0.25. The shares of the
            // four pixels add up to 1 before alpha scales them.
            float const weight =
                static_cast<float>((1 - std::abs(x - column)) * (1 - std::abs(y - row))) * Normalise(pixel[alpha]);
            if (!(weight > 0)) // An infinite colour must not reach pixels that have no share in it.
                continue;
            for (int channel = 0; channel < alpha; ++channel)
                sum[channel] += Normalise(pixel[channel]) * weight;
            sum[alpha] += weight;
        }
    }
}

} // namespace Renderer
