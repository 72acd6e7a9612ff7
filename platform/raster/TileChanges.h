#pragma once

#include "platform/raster/DynamicBitmap.h"

namespace Raster {

/// The tiles in which two states of one bitmap differ: enough to go from either to the other without copying a pixel.
/// Writers give up the copy of a tile whose pixels they left as they were (Tile), so a tile whose storage differs
/// shows other pixels, and only those are kept.
class CORVANE_API TileChanges
{
public:
    TileChanges() = default;
    /// `before` is an earlier clone of `after`, or of the area of it that was to be written, outside which nothing is
    /// looked at.
    TileChanges(DynamicBitmap const& before, DynamicBitmap const& after, PixelRect const& area);
    TileChanges(DynamicBitmap const& before, DynamicBitmap const& after) : TileChanges(before, after, after.GetBounds())
    {}

    /// A bitmap of another size or format is left alone.
    void Undo(DynamicBitmap& bitmap) const { Apply(m_before, bitmap); }
    void Redo(DynamicBitmap& bitmap) const { Apply(m_after, bitmap); }

    static Kernel::ClassUID GetClassUID() { return "@TCh"_tag; }
    void Save(Kernel::OutSerialiser& out) const;
    bool Load(Kernel::InSerialiser const& in);

private:
    using Storages = std::vector<Kernel::Counted<TileStorage>>;

    void Apply(Storages const& storages, DynamicBitmap& bitmap) const;

    PixelRect m_bounds;
    int m_format = 0;
    std::vector<std::uint32_t> m_indices; ///< Into DynamicBitmap::GetTiles.
    Storages m_before;
    Storages m_after;
};

} // namespace Raster
