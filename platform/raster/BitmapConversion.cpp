#include "platform/raster/BitmapConversion.h"

#include "platform/kernel/Dispatch.h"
#include "platform/raster/PixelAccessor.h"
#include "platform/raster/PixelConversion.h"

namespace Raster {
namespace {

using OptionalTransform = std::optional<ICCManager::ProfileTransform>;

/// Empty when the numbers mean the same on both sides.
OptionalTransform FindTransform(FormatInfo const& from, ICCProfile const& fromProfile, FormatInfo const& to,
                                ICCProfile const& toProfile)
{
    ICCProfile const standard;
    ICCProfile const& in = from.IsRGB() ? fromProfile : standard;
    ICCProfile const& out = to.IsRGB() ? toProfile : standard;
    return in == out ? OptionalTransform() : OptionalTransform(std::in_place, in, out);
}

/// One row of tiles.
void ConvertBand(DynamicBitmap const& source, DynamicBitmap& result, OptionalTransform const& transform, int band)
{
    FormatInfo const& from = source.GetFormatInfo();
    FormatInfo const& to = result.GetFormatInfo();
    int const step = std::min(from.TileWidth(), to.TileWidth());
    int const bottom = std::min((band + 1) * TileHeight, source.GetHeight());
    ConstPixelAccessor reader(source);
    PixelAccessor writer(result);
    SpanStorage rgba;
    for (int x = 0; x < source.GetWidth(); x += step) {
        int const count = std::min(step, source.GetWidth() - x);
        for (int y = band * TileHeight; y < bottom; ++y) {
            if (transform) {
                DecodeSpan(from, reader.MoveTo(x, y), rgba.Get(), count);
                transform->Apply(rgba.Get(), count);
                EncodeSpan(to, rgba.Get(), writer.MoveTo(x, y), count);
            } else {
                ConvertSpan(from, reader.MoveTo(x, y), to, writer.MoveTo(x, y), count);
            }
        }
    }
}

} // namespace

Kernel::Counted<DynamicBitmap> ConvertFormatOrProfile(DynamicBitmap const& source, ICCProfile const& profile,
                                                      Format format, ICCManager::ICCProfileSet const& profiles)
{
    source.ForceDelayLoad();
    if (source.IsPendingDelayLoad())
        throw Kernel::Exception("The pixels of a bitmap cannot be loaded");
    auto const transform = FindTransform(source.GetFormatInfo(), profile, GetFormatInfo(format), profiles.rgb);
    if (!transform && format == source.GetFormat())
        return source.Clone();

    source.SyncHostCache();
    auto result =
        Kernel::MakeCounted<DynamicBitmap>(source.GetWidth(), source.GetHeight(), format, source.GetMipmapMode());
    Kernel::Dispatch::DispatchParallelFor(source.GetTileRange(source.GetBounds()).bottom, [&](unsigned long long band) {
        ConvertBand(source, *result, transform, static_cast<int>(band));
    });
    return result;
}

} // namespace Raster
