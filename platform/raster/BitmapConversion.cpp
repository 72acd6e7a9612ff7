/*
 * Converts pixels between formats and profiles, span by span. A SpanConverter settles once, when
 * it is built, whether colours need a transform. ConvertFormatOrProfile then shares that one
 * converter among parallel jobs, each of which converts its own rectangle of the result.
 */
#include "platform/raster/BitmapConversion.h"

#include "platform/kernel/Dispatch.h"
#include "platform/raster/PixelAccessor.h"
#include "platform/raster/PixelConversion.h"

namespace Raster {
namespace {

/// The part must lie within one tile of either bitmap.
void ConvertPart(DynamicBitmap const& source, DynamicBitmap& result, SpanConverter const& converter,
                 PixelRect const& part)
{
    // Each job has its own accessors, so no position is shared between threads.
    ConstPixelAccessor reader(source);
    PixelAccessor writer(result);
    for (int y = part.top; y < part.bottom; ++y)
        converter.Convert(reader.MoveTo(part.left, y), writer.MoveTo(part.left, y), part.Width());
}

} // namespace

SpanConverter::SpanConverter(Format from, ICCProfile const& fromProfile, Format to, ICCProfile const& toProfile)
    : m_from(GetFormatInfo(from)), m_to(GetFormatInfo(to))
{
    // Takes the place of the given profile on a side that is not RGB. Two such sides therefore
    // compare equal and get no transform, whatever profiles were passed.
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
    // Scratch space for each thread, because workers call this const method on one converter at
    // the same time. The transform changes the decoded samples in place.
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
    // The narrower tile sets the grid, which keeps a part inside one tile of both bitmaps as long
    // as the wider width is a multiple of it: widths of 128 and 256 would give parts of at most
    // 128.
    int const width = std::min(source.GetFormatInfo().TileWidth(), result->GetFormatInfo().TileWidth());
    auto const parts = CutOnGrid(source.GetBounds(), width, TileHeight);
    Kernel::Dispatch::DispatchParallelFor(
        parts.size(), [&](unsigned long long index) { ConvertPart(source, *result, converter, parts[index]); });
    return result;
}

} // namespace Raster
