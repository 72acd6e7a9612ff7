/*
 * Gathers new storage for the planes of one tile and hands it to the bitmap at Commit, while kept
 * planes get theirs from the source only then.
 */
#include "platform/raster/TileReplacement.h"

namespace Raster {

TileReplacement::TileReplacement(DynamicBitmap& bitmap, int x, int y, KeptPlanes kept)
    : m_bitmap(bitmap), m_column(x / bitmap.GetFormatInfo().TileWidth()), m_row(y / TileHeight), m_kept(kept)
{
    // Without a source of the same format the mask is cleared too, so every channel gets memory
    // and has to be written.
    if (!m_kept.source || m_kept.source->GetFormat() != bitmap.GetFormat())
        m_kept = {};
    for (int channel = 0; channel < bitmap.GetFormatInfo().channels; ++channel) {
        // A mask of 5 keeps channels 0 and 2, whose pointers in the origin stay null.
        if (m_kept.channels & 1 << channel)
            continue;
        m_planes[channel] = Kernel::MakeCounted<TileStorage>(TileStorage::Uninitialised());
        m_origin.planes[channel] = m_planes[channel]->GetBytes();
    }
}

void TileReplacement::Commit()
{
    for (int channel = 0; channel < m_bitmap.GetFormatInfo().channels; ++channel) {
        auto& tile = m_bitmap.GetMutableTile(channel, m_column, m_row);
        if (m_kept.channels & 1 << channel)
            tile.Rewrite(m_kept.source->GetConstTile(channel, m_column, m_row).ShareStorage());
        else
            tile.Rewrite(std::move(m_planes[channel]));
    }
}

} // namespace Raster
