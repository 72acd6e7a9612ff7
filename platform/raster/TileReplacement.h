#pragma once

#include "platform/raster/DynamicBitmap.h"
#include "platform/raster/PixelSpan.h"

#include <array>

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
    /// For the tile that holds the position. The kept planes take the source's storage at Commit, and what is written
    /// to them on the way goes nowhere: no memory is taken or compared for them.
    TileReplacement(DynamicBitmap& bitmap, int x, int y, KeptPlanes kept = {});

    /// `y` is a row of the bitmap.
    PixelSpan GetRow(int y) const
    {
        auto row = m_origin.Advanced(y % TileHeight * TileRowBytes);
        for (int channel = 0; m_kept.channels >> channel != 0; ++channel) {
            if (m_kept.channels & 1 << channel)
                row.planes[channel] = m_discarded.data();
        }
        return row;
    }

    /// The rows must not be written afterwards.
    void Commit();

private:
    DynamicBitmap& m_bitmap;
    int m_column;
    int m_row;
    KeptPlanes m_kept;
    std::array<Kernel::Counted<TileStorage>, MaxChannels> m_planes;
    PixelSpan m_origin;
    /// Takes the rows of the kept planes, one over the other.
    alignas(64) mutable std::array<std::byte, TileRowBytes> m_discarded;
};

} // namespace Raster
