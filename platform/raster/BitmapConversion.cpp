#include "platform/raster/BitmapConversion.h"

#include "platform/kernel/Dispatch.h"
#include "platform/raster/PixelAccessor.h"
#include "platform/raster/PixelConversion.h"

namespace Raster {
namespace {

/// One row of tiles.
void ConvertBand(DynamicBitmap const& source, DynamicBitmap& result, SpanConverter const& converter, int band)
{
    FormatInfo const& from = source.GetFormatInfo();
    FormatInfo const& to = result.GetFormatInfo();
    int const step = std::min(from.TileWidth(), to.TileWidth());
    int const bottom = std::min((band + 1) * TileHeight, source.GetHeight());
    ConstPixelAccessor reader(source);
    PixelAccessor writer(result);
    for (int x = 0; x < source.GetWidth(); x += step) {
        int const count = std::min(step, source.GetWidth() - x);
        for (int y = band * TileHeight; y < bottom; ++y)
            converter.Convert(reader.MoveTo(x, y), writer.MoveTo(x, y), count);
    }
}

} // namespace

SpanConverter::SpanConverter(Format from, ICCProfile const& fromProfile, Format to, ICCProfile const& toProfile)
    : m_from(GetFormatInfo(from)), m_to(GetFormatInfo(to))
{
    ICCProfile const standard;
    ICCProfile const& in = m_from.IsRGB() ? fromProfile : standard;
    ICCProfile const& out = m_to.IsRGB() ? toProfile : standard;
    if (in != out)
        m_transform.emplace(in, out);
}

void SpanConverter::Convert(ConstPixelSpan const& in, PixelSpan const& out, int count) const
{
    if (!m_transform) {
        ConvertSpan(m_from, in, m_to, out, count);
        return;
    }
    thread_local SpanStorage rgba;
    DecodeSpan(m_from, in, rgba.Get(), count);
    m_transform->Apply(rgba.Get(), count);
    EncodeSpan(m_to, rgba.Get(), out, count);
}

Kernel::Counted<DynamicBitmap> ConvertFormatOrProfile(DynamicBitmap const& source, ICCProfile const& profile,
                                                      Format format, ICCManager::ICCProfileSet const& profiles)
{
    source.RequirePixels();
    SpanConverter const converter(source.GetFormat(), profile, format, profiles.rgb);
    if (converter.IsPlainCopy())
        return source.Clone();

    auto result =
        Kernel::MakeCounted<DynamicBitmap>(source.GetWidth(), source.GetHeight(), format, source.GetMipmapMode());
    Kernel::Dispatch::DispatchParallelFor(source.GetTileRange(source.GetBounds()).bottom, [&](unsigned long long band) {
        ConvertBand(source, *result, converter, static_cast<int>(band));
    });
    return result;
}

} // namespace Raster
