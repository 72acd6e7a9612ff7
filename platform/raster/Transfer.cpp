/*
 * Copies whole images between an interleaved buffer and a bitmap of planar tiles, one stretch of a
 * tile's row at a time.
 */
#include "platform/raster/Transfer.h"

#include "platform/raster/PixelAccessor.h"

namespace Raster {

Kernel::Counted<DynamicBitmap> ToBitmap(DynamicBuffer const& buffer)
{
    // The loop below reads the buffer's pixels through GetPixel, so the host's copy has to be
    // brought up to date first.
    buffer.SyncHostCache();
    auto bitmap = Kernel::MakeCounted<DynamicBitmap>(buffer.GetWidth(), buffer.GetHeight(), buffer.GetFormat());
    ForEachTileRow(*bitmap, buffer.GetBounds(), [&](PixelSpan const& pixels, int x, int y, int count) {
        Deinterleave(buffer.GetFormatInfo(), buffer.GetPixel(x, y), pixels, count);
    });
    return bitmap;
}

DynamicBuffer ToBuffer(DynamicBitmap const& bitmap)
{
    // Throws before any memory is taken for the buffer.
    bitmap.RequirePixels();
    DynamicBuffer buffer(bitmap.GetWidth(), bitmap.GetHeight(), bitmap.GetFormat());
    ForEachTileRow(bitmap, bitmap.GetBounds(), [&](ConstPixelSpan const& pixels, int x, int y, int count) {
        Interleave(bitmap.GetFormatInfo(), pixels, buffer.GetPixel(x, y), count);
    });
    return buffer;
}

} // namespace Raster
