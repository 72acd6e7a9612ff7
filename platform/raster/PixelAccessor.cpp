/*
 * Maps a pixel position to the buffers of its tile, taking references at the first touch and
 * keeping them until ReleaseTiles. Locate calls FetchTile only when a position leaves m_tileRect,
 * so m_tileRect and m_origin must describe the same tile. The session constructors finish a
 * pending delayed load and sync the host cache before any tile is fetched.
 */
#include "platform/raster/PixelAccessor.h"

#include "platform/kernel/Trace.h"

namespace Raster {

template <class Bitmap>
void TileCursor<Bitmap>::FetchTile(int x, int y)
{
    int const column = x / m_format.TileWidth();
    int const row = y / TileHeight;
    auto const key = row * DynamicBase::MaxDimension + column;
    // Noted before anything is held, since a note may fail. Jobs note nothing: their writer kept the area first.
    if constexpr (!std::is_const_v<Bitmap>) {
        if (!m_held.contains(key))
            m_bitmap.KeepTiles(m_bitmap.GetTileRect(column, row));
    }
    // On a revisit isNew is false, so no reference is taken twice and one release per channel
    // balances them.
    auto const [entry, isNew] = m_held.try_emplace(key, HeldTile{column, row});
    HeldTile& held = entry->second;

    // All references come first: they cannot fail, and ReleaseTiles gives back one for every channel.
    for (int channel = 0; isNew && channel < m_format.channels; ++channel) {
        if constexpr (std::is_const_v<Bitmap>)
            m_bitmap.GetConstTile(channel, column, row).IncrementRefCountConst();
        else
            m_bitmap.GetMutableTile(channel, column, row).IncrementRefCountMutable();
    }
    // An empty rect marks an entry whose buffers are not all fetched: if a fetch throws, the next
    // visit retries here without adding references.
    if (held.rect.IsEmpty()) {
        for (int channel = 0; channel < m_format.channels; ++channel) {
            if constexpr (std::is_const_v<Bitmap>)
                held.origin.planes[channel] = m_bitmap.GetConstTile(channel, column, row).GetConstBuffer();
            else
                held.origin.planes[channel] = m_bitmap.GetMutableTile(channel, column, row).GetMutableBuffer();
        }
        // Set last, once every plane is known. With tiles 64 wide and a bitmap 100 wide, column 1
        // spans 64 to 100, where MoveTo's pixels end.
        IntersectRect(m_bitmap.GetTileRect(column, row), held.rect, m_bitmap.GetBounds());
    }
    m_origin = held.origin;
    m_tileRect = held.rect;
}

template <class Bitmap>
void TileCursor<Bitmap>::ReleaseTiles()
{
    for (auto const& [key, held] : m_held) {
        for (int channel = 0; channel < m_format.channels; ++channel) {
            if constexpr (std::is_const_v<Bitmap>)
                m_bitmap.GetConstTile(channel, held.column, held.row).DecrementRefCountConst();
            else
                m_bitmap.GetMutableTile(channel, held.column, held.row).DecrementRefCountMutable();
        }
    }
    m_held.clear();
    // Forces the next Locate to fetch again instead of using m_origin without a reference.
    m_tileRect = {};
}

template class TileCursor<DynamicBitmap>;
template class TileCursor<DynamicBitmap const>;

PixelAccessorSession::PixelAccessorSession(DynamicBitmap& bitmap) : PixelAccessor(bitmap)
{
    if (bitmap.IsPendingDelayLoad()) {
        Kernel::Trace("Bitmap<> is performing a blocking, non-abortable delay-load in response to a non-pipeline "
                      "PixelAccessor session - you should try to avoid this.\r\n");
        bitmap.ForceDelayLoad();
    }
    bitmap.SyncHostCache();
    // Covers the whole bitmap, because the tiles to be written are not known yet.
    bitmap.InvalidateHardwareCache(bitmap.GetBounds());
}

ConstPixelAccessorSession::ConstPixelAccessorSession(DynamicBitmap const& bitmap, bool const* abort)
    : ConstPixelAccessor(bitmap)
{
    if (bitmap.IsPendingDelayLoad()) {
        Kernel::Trace("Bitmap<> is performing a blocking, abortable delay-load in response to a non-pipeline "
                      "ConstPixelAccessor session - you should try to avoid this.\r\n");
        bitmap.ForceDelayLoad(abort);
    }
    // Reading changes no pixels, so the hardware cache is not invalidated here.
    bitmap.SyncHostCache();
}

} // namespace Raster
