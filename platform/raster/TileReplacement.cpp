#include "platform/raster/TileReplacement.h"

namespace Raster {

TileReplacement::TileReplacement(DynamicBitmap& bitmap, int x, int y)
    : m_bitmap(bitmap), m_column(x / bitmap.GetFormatInfo().TileWidth()), m_row(y / TileHeight)
{
    for (int channel = 0; channel < bitmap.GetFormatInfo().channels; ++channel) {
        m_planes[channel] = Kernel::MakeCounted<TileStorage>(TileStorage::Uninitialised());
        m_origin.planes[channel] = m_planes[channel]->GetBytes();
    }
}

void TileReplacement::Commit()
{
    for (int channel = 0; channel < m_bitmap.GetFormatInfo().channels; ++channel)
        m_bitmap.GetMutableTile(channel, m_column, m_row).Rewrite(std::move(m_planes[channel]));
}

} // namespace Raster
