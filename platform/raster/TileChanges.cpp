/*
 * Finds the tiles whose storage differs between two states of a bitmap, holds a share of both
 * storages for each, and puts either side back on request. The constructor fills three lists in
 * step: an entry of the index list belongs to the entry at the same place in both storage lists,
 * and Apply depends on that pairing.
 */
#include "platform/raster/TileChanges.h"

#include "platform/kernel/Properties.h"

namespace Raster {

TileChanges::TileChanges(DynamicBitmap const& before, DynamicBitmap const& after, PixelRect const& area)
    : m_bounds(after.GetBounds()), m_format(static_cast<int>(after.GetFormat()))
{
    if (!before.HasLayoutOf(after))
        throw FormatException("A bitmap changed its size or format during an effect");
    // A bitmap that still waits for its load yields no changes: the lists stay empty, and Apply
    // then returns at once.
    if (after.IsPendingDelayLoad())
        return;
    // The clone shares the load that the bitmap has made since, so this cannot fail.
    before.ForceDelayLoad();
    after.SyncHostCache();

    auto const oldTiles = before.GetTiles();
    auto const newTiles = after.GetTiles();
    for (auto const index : after.ListTiles(area)) {
        // Two null pointers are equal, so a tile that is unwritten in both states is skipped. One
        // that was first written in between is kept with a null storage on the earlier side.
        if (oldTiles[index].PeekStorage() == newTiles[index].PeekStorage())
            continue;
        m_indices.push_back(static_cast<std::uint32_t>(index));
        m_before.push_back(oldTiles[index].ShareStorage());
        m_after.push_back(newTiles[index].ShareStorage());
    }
}

void TileChanges::Apply(Storages const& storages, DynamicBitmap& bitmap) const
{
    if (m_indices.empty() || bitmap.GetBounds() != m_bounds || bitmap.GetFormat() != Format{m_format})
        return;
    // The largest index is checked before the bitmap is touched, because the lists may have come
    // from a stream. The test for an empty list above has to come first, as a maximum needs at
    // least one element.
    if (std::ranges::max(m_indices) >= std::as_const(bitmap).GetTiles().size())
        return;
    bitmap.ForceDelayLoad();
    bitmap.SyncHostCache();

    auto const grid = bitmap.GetTileRange(m_bounds);
    PixelRect touched;
    for (auto const index : m_indices) {
        auto const at = static_cast<int>(index);
        // Indices run row by row within a plane and then on into the next plane. In a grid 4 wide
        // and 3 high, index 17 gives column 17 % 4 = 1 and row 17 / 4 % 3 = 1, in the second
        // plane.
        touched = Kernel::UniteAreas(touched, bitmap.GetTileRect(at % grid.right, at / grid.right % grid.bottom));
    }
    bitmap.SetTileStorages(m_indices, storages);
    bitmap.InvalidateHardwareCache(touched);
    bitmap.InvalidateMipmaps(touched);
}

void TileChanges::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Bnds"_tag, m_bounds);
    out.SaveType("Frmt"_tag, m_format);
    out.SaveTypes("Indx"_tag, m_indices);
    SaveObjectArrayProperty(out, "Befr"_tag, m_before);
    SaveObjectArrayProperty(out, "Aftr"_tag, m_after);
}

bool TileChanges::Load(Kernel::InSerialiser const& in)
{
    in.LoadType("Bnds"_tag, m_bounds);
    in.LoadType("Frmt"_tag, m_format);
    in.LoadTypes("Indx"_tag, m_indices);
    LoadObjectArrayProperty(in, "Befr"_tag, m_before);
    LoadObjectArrayProperty(in, "Aftr"_tag, m_after);
    // Each index needs a storage on both sides, so lists of unequal length make the load fail.
    return m_before.size() == m_indices.size() && m_after.size() == m_indices.size();
}

} // namespace Raster
