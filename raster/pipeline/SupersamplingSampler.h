#pragma once

#include "platform/raster/DynamicBitmap.h"
#include "raster/pipeline/SpanSource.h"

namespace Raster {

/// A pixel is sampled on a grid of this many rows and columns, which starts at its top left corner.
inline constexpr int SubsamplesPerSide = 5;

/// The coordinate of a pixel's next sub-sample along either axis. The rounding errors add up, and pictures depend on
/// it.
inline float NextSubsample(float coordinate)
{
    return static_cast<float>(coordinate + 1.0 / SubsamplesPerSide);
}

/// The same sub-sample of each pixel of a span.
struct SubsampleRow
{
    int left = 0;   ///< The span's first pixel.
    int count = 0;  ///< At most MaxSpanLength.
    int column = 0; ///< In the grid of sub-samples.
    float const* x = nullptr;
    float y = 0;
};

/// One position for each pixel of a span.
struct SpanPositions
{
    std::array<float, MaxSpanLength> x{};
    std::array<float, MaxSpanLength> y{};

    void Set(int index, Kernel::PointT<float> position)
    {
        x[index] = position.x;
        y[index] = position.y;
    }
};

/// Says where sub-samples lie in the full-size source. Each job has its own, so it may keep caches; a row may be asked
/// for more than once, and gets the same positions each time.
class CORVANE_API SubsampleMap
{
public:
    virtual ~SubsampleMap() = default;
    virtual void Map(SubsampleRow const& row, SpanPositions& out) = 0;
};

/// Makes each pixel the alpha-weighted mean of the source pixels under its sub-samples. Mapped positions are multiplied
/// by the scale, for a source that is a mipmap level, and then truncated; those outside read the nearest edge.
CORVANE_API std::unique_ptr<SpanSource> CreateSupersamplingSampler(DynamicBitmap const& source, double scale,
                                                                   std::unique_ptr<SubsampleMap> map);

} // namespace Raster
