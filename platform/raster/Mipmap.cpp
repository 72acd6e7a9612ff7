/*
 * Builds reduced copies of a bitmap, where one pixel of a level stands for a square of 1 << level
 * source pixels on a side. UpdateMipmapLevel finds the area to compute with ReduceRect and hands
 * its rows to parallel workers, and ReduceRow averages one block per pixel through StoreMean.
 * Blocks are read from the full-size source, so levels don't depend on each other.
 */
#include "platform/raster/Mipmap.h"

#include "platform/kernel/Abortable.h"
#include "platform/kernel/Dispatch.h"
#include "platform/raster/PixelAccessor.h"

namespace Raster {
namespace {

template <class Sample>
void StoreMean(ConstPixelAccessor& reader, PixelRect const& block, FormatInfo const& format, PixelSpan const& out)
{
    int const alpha = format.AlphaChannel();
    std::array<double, MaxChannels> sums{};
    for (int y = block.top; y < block.bottom; ++y) {
        for (int x = block.left; x < block.right; ++x) {
            auto const pixel = reader.Read<Sample>(x, y);
            for (int channel = 0; channel < alpha; ++channel)
                sums[channel] += static_cast<double>(pixel[channel]) * pixel[alpha];
            sums[alpha] += pixel[alpha];
        }
    }

    // The cast to an integer sample truncates, so a half is added to round to nearest.
    constexpr double rounding = std::is_integral_v<Sample> ? 0.5 : 0;
    for (int channel = 0; channel <= alpha; ++channel) {
        // Opaque red 200 beside transparent red 90, in 8 bits, gives 51000 / 255 = 200 with alpha
        // 128. A wholly transparent block has no colour weight and stores zero instead of dividing
        // by it.
        double const weight = channel == alpha ? static_cast<double>(block.Width()) * block.Height() : sums[alpha];
        *out.Get<Sample>(channel) = weight == 0 ? Sample{} : static_cast<Sample>(sums[channel] / weight + rounding);
    }
}

void ReduceRow(DynamicBitmap const& source, int level, DynamicBitmap& result, int left, int right, int y)
{
    FormatInfo const& format = source.GetFormatInfo();
    ConstPixelAccessor reader(source);
    PixelAccessor writer(result);
    for (int x = left; x < right; ++x) {
        // Clipped at the edge: at width 5 and level 1, pixel 2 averages column 4 alone.
        auto const block =
            Intersection({x << level, y << level, (x + 1) << level, (y + 1) << level}, source.GetBounds());
        VisitSampleType(format,
                        [&](auto sample) { StoreMean<decltype(sample)>(reader, block, format, writer.MoveTo(x, y)); });
    }
}

} // namespace

PixelRect ReduceRect(PixelRect const& rect, int level)
{
    // Rounds the far edges up, so partly covered pixels count: at level 2, columns 3 to 9 become 0
    // to 3.
    int const excess = (1 << level) - 1;
    return {rect.left >> level, rect.top >> level, (rect.right + excess) >> level, (rect.bottom + excess) >> level};
}

Kernel::Counted<DynamicBitmap> UpdateMipmapLevel(DynamicBitmap const& source, int level, DynamicBitmap const* previous,
                                                 PixelRect const& dirty, bool const* abort)
{
    auto const whole = ReduceRect(source.GetBounds(), level);
    auto const area = previous ? ReduceRect(Intersection(dirty, source.GetBounds()), level) : whole;
    auto result = previous ? previous->Clone()
                           : Kernel::MakeCounted<DynamicBitmap>(whole.right, whole.bottom, source.GetFormat());
    Kernel::Dispatch::DispatchParallelFor(area.Height(), [&](unsigned long long row) {
        // Checked once per row, so a row already begun is finished.
        if (!Kernel::IsAborted(abort))
            ReduceRow(source, level, *result, area.left, area.right, area.top + static_cast<int>(row));
    });
    return result;
}

} // namespace Raster
