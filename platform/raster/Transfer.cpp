#include "platform/raster/Transfer.h"

#include "platform/raster/PixelAccessor.h"

namespace Raster {
namespace {

/// Calls visit(x, y, count) for the part of each row that lies in one tile.
template <class Visitor>
void ForEachSpan(DynamicBase const& image, Visitor visit)
{
    int const step = image.GetFormatInfo().TileWidth();
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); x += step)
            visit(x, y, std::min(step, image.GetWidth() - x));
    }
}

} // namespace

Kernel::Counted<DynamicBitmap> ToBitmap(DynamicBuffer const& buffer)
{
    buffer.SyncHostCache();
    auto bitmap = Kernel::MakeCounted<DynamicBitmap>(buffer.GetWidth(), buffer.GetHeight(), buffer.GetFormat());
    PixelAccessorSession writer(*bitmap);
    ForEachSpan(buffer, [&](int x, int y, int count) {
        Deinterleave(buffer.GetFormatInfo(), buffer.GetPixel(x, y), writer.MoveTo(x, y), count);
    });
    return bitmap;
}

DynamicBuffer ToBuffer(DynamicBitmap const& bitmap)
{
    DynamicBuffer buffer(bitmap.GetWidth(), bitmap.GetHeight(), bitmap.GetFormat());
    ConstPixelAccessorSession reader(bitmap);
    ForEachSpan(bitmap, [&](int x, int y, int count) {
        Interleave(bitmap.GetFormatInfo(), reader.MoveTo(x, y), buffer.GetPixel(x, y), count);
    });
    return buffer;
}

} // namespace Raster
