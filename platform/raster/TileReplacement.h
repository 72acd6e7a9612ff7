#pragma once

#include "platform/raster/DynamicBitmap.h"
#include "platform/raster/PixelSpan.h"

namespace Raster {

/// Planes of a tile whose pixels are known to be those of the same tile of another bitmap of the same format.
struct KeptPlanes
{
    DynamicBitmap const* source = nullptr;
    int channels = 0; ///< Bit 1 << c for channel c.
};

/// New pixels for all channels of one tile. Unlike a PixelAccessor it doesn't begin by copying the old ones, so every
/// row must be written in full. The bitmap sees nothing of them before Commit, which keeps the old storage of each
/// plane whose pixels stay the same.
class CORVANE_API TileReplacement
{
public:
    /// For the tile that holds the position. The kept planes take the source's storage at Commit: no memory is taken,
    /// written or compared for them.
    TileReplacement(DynamicBitmap& bitmap, int x, int y, KeptPlanes kept = {});

    /// `y` is a row of the bitmap. It has no plane (null) for the kept channels.
    PixelSpan GetRow(int y) const { return m_origin.Advanced(y % TileHeight * TileRowBytes); }

    /// The rows must not be written afterwards.
    void Commit();

private:
    DynamicBitmap& m_bitmap;
    int m_column;
    int m_row;
    KeptPlanes m_kept;
    std::array<Kernel::Counted<TileStorage>, MaxChannels> m_planes;
    PixelSpan m_origin;
};

} // namespace Raster
