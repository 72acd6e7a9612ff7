/*
 * Turns outlines and bitmaps into coverage, and blends a colour or sampled pixels through that
 * coverage into a buffer. The draw calls have the rasteriser find the coverage; PaintColour or
 * PaintBitmap then goes through ForEachSpan, which narrows it by the innermost clip and hands out
 * short stretches for CompositeOver. Painting goes to m_surface, which PushClip points at an
 * alpha-only buffer while a clip is drawn, so clips take the same path as pictures. The rasteriser
 * and the workspace are reused, so an area has to be painted before the next one is rasterised.
 */
#include "platform/renderer/BitmapRenderTarget.h"

#include "platform/raster/PixelConversion.h"
#include "platform/renderer/BitmapSampler.h"
#include "platform/renderer/Composite.h"

#include <list>

namespace Renderer {
namespace {

using Raster::Format;
using Raster::PixelRect;

constexpr int FullCoverage = Raster::FullValue<std::uint8_t>;

/// Black in RGBAUF, as opaque as the alpha-only pixels are.
void DecodeAsBlack(Raster::FormatInfo const& format, Raster::ConstPixelSpan const& in, Raster::PixelSpan const& out,
                   int count)
{
    // Zero in the colour planes is black. Only the alpha is then filled in, from plane 0 of the
    // input.
    auto const& rgba = GetFormatInfo(Format::RGBAUF);
    ClearSpan(rgba, out, count);
    VisitSampleType(format, [&]<class Sample>(Sample) {
        std::transform(in.Get<Sample>(0), in.Get<Sample>(0) + count, out.Get<float>(rgba.AlphaChannel()),
                       Raster::Normalise<Sample>);
    });
}

} // namespace

// Scratch memory that Convert overwrites on each call, beside the converters that it has made so
// far.
struct BitmapRenderTarget::Workspace
{
    /// Kept, because one between two profiles is slow to make.
    struct Conversion
    {
        Format from;
        Raster::ICCProfile profile;
        Format to;
        Raster::SpanConverter converter;
    };

    std::list<Conversion> conversions;
    Raster::SpanStorage decoded;
    Raster::SpanStorage converted;
    std::array<std::byte, Raster::MaxSpanLength * Raster::MaxChannels * sizeof(float)> interleaved;
};

BitmapRenderTarget::BitmapRenderTarget(Raster::DynamicBuffer& buffer, Geometry::Transform const& logToDev,
                                       Settings settings)
    : m_buffer(buffer), m_logToDev(logToDev), m_settings(std::move(settings)),
      m_rasteriser(buffer.GetWidth(), buffer.GetHeight()), m_workspace(std::make_unique<Workspace>())
{
    // Drawing changes the host's copy alone, so that copy must be current beforehand, and the
    // hardware's copy no longer counts afterwards.
    buffer.SyncHostCache();
    buffer.InvalidateHardwareCache(buffer.GetBounds());
}

BitmapRenderTarget::~BitmapRenderTarget() = default;

bool BitmapRenderTarget::Touches(Kernel::RectT<double> const& box) const
{
    // Worded so that a box that is not a number, which says nothing, does touch.
    auto const area = m_logToDev.ApplyToBox(box);
    // Comparisons with NaN are false, so all four tests fail and the result is true. Boxes that
    // merely meet an edge are outside: with a width of 100, one that starts at 100 doesn't touch.
    return !(area.right <= 0 || area.bottom <= 0 || area.left >= m_buffer.GetWidth() ||
             area.top >= m_buffer.GetHeight());
}

void BitmapRenderTarget::DrawPolyCurve(Kernel::Counted<Geometry::PolyCurveDbl const> const& outline,
                                       Geometry::WindingOrderMode winding, Paint const& paint)
{
    if (!outline)
        return;
    auto const toDevice = GetDeviceTransform();
    // A clip needs only the shape, so the outline is filled with the default colour, and the
    // paint's fill and line are not looked at.
    if (IsDrawingClip()) {
        PaintColour(m_rasteriser.Fill(*outline, toDevice, winding), {});
        return;
    }

    // The stroke is rasterised only when it is about to be painted, before or after the fill,
    // because stroke and fill share the rasteriser's coverage.
    auto const stroke = [&] {
        auto const& line = *paint.lineStyle;
        // A line that scales with its object follows the whole transform. Otherwise only the step
        // from logical space to the device counts, and pushed transforms leave the width alone.
        double const scale = LineStyleDescriptor::GetScaleFactor(line.GetScaleWithObject() ? toDevice : m_logToDev);
        PaintFill(m_rasteriser.Stroke(*outline, toDevice, winding, line, scale), *paint.lineFill);
    };
    if (paint.IsLineVisible() && paint.lineStyle->GetDrawBehindFill())
        stroke();
    if (paint.IsFillVisible())
        PaintFill(m_rasteriser.Fill(*outline, toDevice, winding), *paint.fill);
    if (paint.IsLineVisible() && !paint.lineStyle->GetDrawBehindFill())
        stroke();
}

void BitmapRenderTarget::DrawBitmap(Raster::DynamicBitmap const& bitmap)
{
    // Filling the frame as an outline lets the rasteriser decide where a turned or shifted bitmap
    // ends; the sampler only supplies pixels.
    Geometry::PolyCurveDbl const frame(Raster::ToBox(bitmap.GetBounds()));
    PaintBitmap(m_rasteriser.Fill(frame, GetDeviceTransform(), Geometry::WindingOrderMode::NonZero), bitmap);
}

void BitmapRenderTarget::PushClip(std::function<void()> const& draw)
{
    // As large as the buffer, so that ForEachSpan finds a pixel's clip at the same x and y.
    Raster::DynamicBuffer clip(m_buffer.GetWidth(), m_buffer.GetHeight(), Format::A8);
    auto* const outer = std::exchange(m_surface, &clip);
    try {
        draw();
    } catch (...) {
        // The clip is local and dies as the exception leaves, so the surface must not go on
        // pointing at it. Nothing has been pushed by then, and no PopClip is due.
        m_surface = outer;
        throw;
    }
    m_surface = outer;
    // Pushed only after drawing, so the enclosing clip was still the last one and has already
    // narrowed this one. That is why ForEachSpan needs to look at the last clip alone.
    m_clips.push_back(std::move(clip));
}

template <class PaintSpan>
void BitmapRenderTarget::ForEachSpan(PixelRect const& area, PaintSpan paint)
{
    auto const isCovered = [](std::uint8_t coverage) { return coverage != 0; };
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint8_t* const row = m_rasteriser.GetRow(y);
        if (!m_clips.empty()) {
            std::byte const* const clip = m_clips.back().GetPixel(0, y);
            // A product of two shares of 255, rounded: 128 under a clip of 128 becomes (16384 +
            // 127) / 255 = 64, and a clip of 255 changes nothing. The result replaces the
            // rasteriser's own row, so an area may be walked only once after it is rasterised.
            for (int x = area.left; x < area.right; ++x)
                row[x] = (row[x] * std::to_integer<int>(clip[x]) + FullCoverage / 2) / FullCoverage;
        }
        std::uint8_t* const end = row + area.right;
        for (auto* first = std::find_if(row + area.left, end, isCovered); first != end;) {
            // A stretch ends at the first uncovered pixel or after MaxSpanLength pixels, which is
            // all that the workspace has room for. A longer run goes on in the next round, because
            // the search then starts at a covered pixel.
            auto* const last =
                std::find(first, first + std::min<std::ptrdiff_t>(end - first, Raster::MaxSpanLength), 0);
            paint(static_cast<int>(first - row), y, static_cast<int>(last - first), first);
            first = std::find_if(last, end, isCovered);
        }
    }
}

void BitmapRenderTarget::PaintFill(PixelRect const& area, FillDescriptor const& fill)
{
    // An image takes precedence over a colour, and a fill with neither paints nothing.
    if (fill.GetImage())
        PaintBitmap(area, *fill.GetImage());
    else if (fill.GetColour())
        PaintColour(area, *fill.GetColour());
}

void BitmapRenderTarget::PaintColour(PixelRect const& area, Colour const& colour)
{
    if (area.IsEmpty())
        return;
    // Each plane points at a single float of the colour, which makes it a span of one pixel that
    // Convert can take like any other.
    auto const plane = [](float const& sample) { return reinterpret_cast<std::byte const*>(&sample); };
    Raster::ConstPixelSpan const rgba{
        {plane(colour.red), plane(colour.green), plane(colour.blue), plane(colour.alpha)}};
    // Converted once for the whole area; the source step of 0 below repeats this pixel. It lies in
    // the workspace, so nothing else may be converted before the last stretch is painted.
    std::byte const* const pixel = Convert(Format::RGBAUF, Raster::ICCProfile(), rgba, 1);
    ForEachSpan(area, [&](int x, int y, int count, std::uint8_t const* coverage) {
        CompositeOver(m_surface->GetFormatInfo(), pixel, 0, coverage, m_surface->GetPixel(x, y), count);
    });
}

void BitmapRenderTarget::PaintBitmap(PixelRect const& area, Raster::DynamicBitmap const& bitmap)
{
    if (area.IsEmpty())
        return;
    BitmapSampler sampler(bitmap, GetDeviceTransform(), m_settings.upResampler, m_settings.downResampler);
    ForEachSpan(area, [&](int x, int y, int count, std::uint8_t const* coverage) {
        auto const* const pixels =
            Convert(bitmap.GetFormat(), m_settings.profiles.rgb, sampler.Read(x, y, count), count);
        CompositeOver(m_surface->GetFormatInfo(), pixels, 1, coverage, m_surface->GetPixel(x, y), count);
    });
}

std::byte const* BitmapRenderTarget::Convert(Format format, Raster::ICCProfile const& profile,
                                             Raster::ConstPixelSpan const& pixels, int count)
{
    auto& [conversions, decoded, converted, interleaved] = *m_workspace;
    Format const to = m_surface->GetFormat();
    // A format without a direct conversion becomes black with alpha in RGBAUF, and the second call
    // then takes the ordinary path. Its input lies in `decoded`, so the output needs a storage of
    // its own.
    if (!CanConvert(format, to)) {
        DecodeAsBlack(GetFormatInfo(format), pixels, decoded.Get(), count);
        return Convert(Format::RGBAUF, profile, decoded.Get(), count);
    }

    // The target belongs to the key because the surface changes between the buffer and a clip,
    // each with its own format.
    auto found = std::ranges::find_if(conversions, [&](Workspace::Conversion const& known) {
        return known.from == format && known.to == to && known.profile == profile;
    });
    if (found == conversions.end())
        found = conversions.insert(found, {format, profile, to, {format, profile, to, m_settings.profiles.rgb}});
    found->converter.Convert(pixels, converted.Get(), count);
    Interleave(m_surface->GetFormatInfo(), converted.Get(), interleaved.data(), count);
    return interleaved.data();
}

} // namespace Renderer
