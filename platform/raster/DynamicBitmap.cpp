/*
 * Keeps an image as a grid of tiles, one plane per channel, whose storages clones can share and a
 * rollback can set back. Pixels may arrive late: ForceDelayLoad fills the grid from a load that
 * clones have in common, and RequirePixels throws when that fails. Tiles have to be noted before
 * they are changed, since a note records the storages as they stand at that moment. After a write,
 * InvalidateMipmaps marks the listened-to levels stale, and UpdateMipmaps makes them again.
 */
#include "platform/raster/DynamicBitmap.h"

#include "platform/kernel/Abortable.h"
#include "platform/kernel/Properties.h"
#include "platform/raster/BlockDeduplicationSupport.h"
#include "platform/raster/Mipmap.h"

namespace Raster {

CORVANE_REGISTER(DynamicBitmap, "@Bmp"_tag);

// Clones hold this through one shared pointer. Its own lock lets one thread at a time run the
// loader, and those that waited find the result in pixels. A failed load leaves pixels null, so
// the next Fetch tries again.
struct DynamicBitmap::DelayLoad
{
    Kernel::CriticalSection lock;
    DelayLoader loader;
    Kernel::Counted<DynamicBitmap const> pixels;

    Kernel::Counted<DynamicBitmap const> Fetch(bool const* abort)
    {
        std::lock_guard const guard(lock);
        if (!pixels && !Kernel::IsAborted(abort)) {
            if (auto const loaded = loader(abort))
                pixels = loaded->Clone();
        }
        return pixels;
    }
};

DynamicBitmap::DynamicBitmap(int width, int height, Format format, MipmapMode mode)
{
    Create(width, height, format, mode);
}

void DynamicBitmap::Create(int width, int height, Format format, MipmapMode mode)
{
    // The layout comes first, because the tile range and the tile count below are worked out from
    // the bounds and the format.
    SetLayout(width, height, format);
    m_grid = GetTileRange(GetBounds());
    m_tiles = std::vector<Tile>(CountTiles());
    m_mipmapMode = mode;
    m_mipmapOnly = false;
    m_delayLoad.reset();
    m_listeners.clear();
    m_levels.clear();
}

Kernel::Counted<DynamicBitmap> DynamicBitmap::Clone() const
{
    SyncHostCache();
    auto clone = Kernel::MakeCounted<DynamicBitmap>();
    // Create would build a grid of blank tiles only for the copy below to replace it, so the
    // layout and grid are set directly.
    clone->SetLayout(GetWidth(), GetHeight(), GetFormat());
    clone->m_grid = m_grid;
    clone->m_mipmapMode = m_mipmapMode;

    // The lock covers the tiles as well, since ForceDelayLoad replaces them under it. The clone
    // thus gets either the loaded tiles or the load that is still pending, never old tiles without
    // their load.
    std::lock_guard const lock(m_lock);
    clone->m_tiles = m_tiles;
    clone->m_delayLoad = m_delayLoad;
    clone->m_listeners = m_listeners;
    clone->m_levels = m_levels;
    return clone;
}

Kernel::Counted<DynamicBitmap> DynamicBitmap::CloneArea(PixelRect const& rect) const
{
    SyncHostCache();
    auto clone = Kernel::MakeCounted<DynamicBitmap>(GetWidth(), GetHeight(), GetFormat());
    std::lock_guard const lock(m_lock);
    clone->TakeOverTiles(*this, rect);
    // If this load is forced in the clone, it fills the whole grid, not just the tiles of the
    // area.
    clone->m_delayLoad = m_delayLoad;
    return clone;
}

void DynamicBitmap::SetTileStorages(std::span<std::uint32_t const> indices,
                                    std::span<Kernel::Counted<TileStorage> const> storages)
{
    Kernel::Rollback::Keep(this, m_levels);
    if (Kernel::Rollback::IsOpen()) {
        // A repeated index does no harm here: both notes hold the storage from before the loop
        // below, in which the later entry wins.
        std::vector<std::size_t> const noted(indices.begin(), indices.end());
        NoteStorages(noted);
    }
    for (std::size_t i = 0; i < indices.size(); ++i)
        m_tiles[indices[i]].SetStorage(storages[i]);
}

void DynamicBitmap::KeepTiles(PixelRect const& rect)
{
    Kernel::Rollback::Keep(this, m_levels);
    if (Kernel::Rollback::IsOpen())
        NoteStorages(ListTiles(rect));
}

// For example, in a 300 by 300 RGBA8 bitmap the grid is 2 by 2 tiles. A rectangle from x 250 to
// 260 and y 10 to 20 touches columns 0 and 1 of row 0, which gives the indices 0, 1, 4, 5, 8, 9,
// 12 and 13.
std::vector<std::size_t> DynamicBitmap::ListTiles(PixelRect const& rect) const
{
    std::vector<std::size_t> indices;
    auto const range = GetTileRange(Intersection(rect, GetBounds()));
    if (range.IsEmpty())
        return indices;
    int const channels = GetFormatInfo().channels;
    indices.reserve(static_cast<std::size_t>(range.Width()) * range.Height() * channels);
    for (int channel = 0; channel < channels; ++channel) {
        for (int row = range.top; row < range.bottom; ++row) {
            for (int column = range.left; column < range.right; ++column)
                indices.push_back(IndexOf(channel, column, row));
        }
    }
    return indices;
}

void DynamicBitmap::NoteStorages(std::span<std::size_t const> indices)
{
    // Gathered now, so that the playback has nothing to allocate. Each entry holds a counted
    // reference, which keeps the old storage alive after its tile has been given another.
    std::vector<std::pair<std::size_t, Kernel::Counted<TileStorage>>> before;
    before.reserve(indices.size());
    for (auto const index : indices)
        before.emplace_back(index, m_tiles[index].ShareStorage());
    // Played back once the step's work has ended, when no job holds a tile: setting a storage then takes no memory.
    Kernel::Rollback::Note(this, [this, before = std::move(before)]() noexcept {
        for (auto const& [index, storage] : before)
            m_tiles[index].SetStorage(storage);
    });
}

// Left and top round down, right and bottom round up, and the end is exclusive. In RGBA16 a tile
// is 128 pixels wide, so x from 100 to 300 becomes columns 0 to 3. The division truncates towards
// zero, so callers clip negative coordinates first.
PixelRect DynamicBitmap::GetTileRange(PixelRect const& rect) const
{
    int const width = GetFormatInfo().TileWidth();
    return {rect.left / width, rect.top / TileHeight, (rect.right + width - 1) / width,
            (rect.bottom + TileHeight - 1) / TileHeight};
}

PixelRect DynamicBitmap::GetTileRect(int column, int row) const
{
    int const width = GetFormatInfo().TileWidth();
    return {column * width, row * TileHeight, (column + 1) * width, (row + 1) * TileHeight};
}

// Worked out from the layout rather than from m_grid, so that Load can compare the count before
// Create allocates anything. A 300 by 200 RGBA16 bitmap has 3 columns, 1 row and 4 channels, hence
// 12 tiles.
std::size_t DynamicBitmap::CountTiles() const
{
    auto const grid = GetTileRange(GetBounds());
    return static_cast<std::size_t>(grid.right) * grid.bottom * GetFormatInfo().channels;
}

PixelRect DynamicBitmap::TakeOverTiles(DynamicBitmap const& source, PixelRect const& rect)
{
    // Each side finds the tile through its own grid, so the two bitmaps may differ in size;
    // clipping to both bounds keeps the indices valid in each.
    auto const range = GetTileRange(Intersection(rect, Intersection(GetBounds(), source.GetBounds())));
    PixelRect touched;
    for (int row = range.top; row < range.bottom; ++row) {
        for (int column = range.left; column < range.right; ++column) {
            for (int channel = 0; channel < GetFormatInfo().channels; ++channel)
                m_tiles[IndexOf(channel, column, row)] = source.GetConstTile(channel, column, row);
            // Whole tiles are taken, so the result can be larger than the rectangle asked for: 10
            // by 10 pixels inside one RGBA8 tile yield 256 by 256.
            touched = Kernel::UniteAreas(touched, GetTileRect(column, row));
        }
    }
    return touched;
}

void DynamicBitmap::Deduplicate(BlockDeduplicationSupport& support, bool const* abort)
{
    KeepTiles();
    for (Tile& tile : m_tiles) {
        // Stopping halfway is harmless, because the tiles already exchanged hold equal pixels. For
        // the same reason no level is marked stale.
        if (Kernel::IsAborted(abort))
            return;
        if (auto const storage = tile.ShareStorage())
            tile.SetStorage(support.FindEqual(storage));
    }
}

void DynamicBitmap::SetDelayLoader(DelayLoader loader)
{
    std::lock_guard const lock(m_lock);
    // A new object is made instead of changing the loader in the old one, which clones may still
    // be sharing.
    m_delayLoad = std::make_shared<DelayLoad>();
    m_delayLoad->loader = std::move(loader);
}

bool DynamicBitmap::IsPendingDelayLoad() const
{
    std::lock_guard const lock(m_lock);
    return m_delayLoad != nullptr;
}

// The loader runs with both m_lock and the load's own lock held, so other threads that need this
// bitmap's guarded members wait for it.
void DynamicBitmap::ForceDelayLoad(bool const* abort) const
{
    std::lock_guard const lock(m_lock);
    auto const pixels = m_delayLoad ? m_delayLoad->Fetch(abort) : nullptr;
    // An equal layout means an equal number of tiles, without which the copy below could run past
    // the grid. Returning here leaves m_delayLoad set, which is how callers learn of the failure.
    if (!pixels || !HasLayoutOf(*pixels) || pixels->IsPendingDelayLoad())
        return;
    // Copied into the existing vector, so that references and spans to its tiles stay valid.
    std::ranges::copy(pixels->m_tiles, m_tiles.begin());
    // Only this bitmap lets go of the load. Clones that still hold it find the fetched pixels
    // there.
    m_delayLoad.reset();
    InvalidateHardwareCache(GetBounds());
}

void DynamicBitmap::RequirePixels() const
{
    ForceDelayLoad();
    if (IsPendingDelayLoad())
        throw Kernel::Exception("The pixels of a bitmap cannot be loaded");
    SyncHostCache();
}

DynamicBitmap::MipmapListeners DynamicBitmap::GetMipmapListeners() const
{
    std::lock_guard const lock(m_lock);
    return m_listeners;
}

void DynamicBitmap::SetMipmapListener(int level, MipmapListener listener)
{
    // Level 0 is accepted, but UpdateMipmaps never builds anything for it.
    if (level < 0 || level > MaxMipmapLevel)
        throw FormatException("No such mipmap level");
    std::lock_guard const lock(m_lock);
    m_listeners[level] = listener;
}

// Returns the level as it stands, even if a write has made it stale; UpdateMipmaps has to run
// first for a current one.
Kernel::Counted<DynamicBitmap const> DynamicBitmap::GetMipmap(int level) const
{
    std::lock_guard const lock(m_lock);
    auto const found = m_levels.find(level);
    return found == m_levels.end() ? nullptr : found->second;
}

void DynamicBitmap::SetMipmap(int level, Kernel::Counted<DynamicBitmap const> pixels)
{
    // The pixels must not be null, as their bounds are read at once. This check and the format
    // check both come before the listener or level changes.
    if (level < 1 || level > MaxMipmapLevel || pixels->GetBounds() != ReduceRect(GetBounds(), level))
        throw FormatException("The bitmap does not have the size of this mipmap level");
    KeepTiles();
    pixels->RequireFormat(GetFormat());
    std::lock_guard const lock(m_lock);
    m_listeners[level] = {.ready = true};
    m_levels[level] = std::move(pixels);
}

void DynamicBitmap::UpdateMipmaps(int level, bool const* abort) const
{
    SyncHostCache(nullptr, abort);
    std::lock_guard const lock(m_lock);
    // Until the load is done the tiles are not the real pixels. The listeners stay stale, so a
    // later call builds the levels.
    if (m_delayLoad)
        return;
    for (auto& [number, listener] : m_listeners) {
        if (number == 0 || (level != 0 && number != level))
            continue;
        auto& pixels = m_levels[number];
        if (pixels && listener.ready)
            continue;
        // A stale level whose listener doesn't say where is made anew.
        auto const* const previous = listener.dirty.IsEmpty() ? nullptr : pixels.Get();
        // The result is held apart until the abort check. An aborted update thus keeps the old
        // level and its dirty area, and the next call repeats the work.
        auto const updated = UpdateMipmapLevel(*this, number, previous, listener.dirty, abort);
        if (Kernel::IsAborted(abort))
            return;
        pixels = updated;
        listener = {.ready = true};
    }
}

void DynamicBitmap::InvalidateMipmaps(PixelRect const& rect, bool const* abort)
{
    if (m_mipmapMode == MipmapMode::None)
        return;
    Kernel::Rollback::Keep(this, m_levels);
    {
        // Released before UpdateMipmaps is called, which synchronises the host cache before it
        // takes the lock itself.
        std::lock_guard const lock(m_lock);
        // Dirty areas add up until an update clears them, so several writes can be answered by one
        // rebuild.
        for (auto& [level, listener] : m_listeners)
            listener = {.ready = false, .dirty = Kernel::UniteAreas(listener.dirty, rect)};
    }
    if (m_mipmapMode == MipmapMode::Immediate)
        UpdateMipmaps(0, abort);
}

void DynamicBitmap::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Wdth"_tag, GetWidth());
    out.SaveType("Hght"_tag, GetHeight());
    out.SaveType("Frmt"_tag, static_cast<int>(GetFormat()));
    out.SaveType("Mode"_tag, static_cast<int>(m_mipmapMode));

    if (out.IsFullSave()) {
        ForceDelayLoad();
        if (IsPendingDelayLoad())
            throw Kernel::OutSerialiser::SaveException("The pixels of a bitmap cannot be loaded");
    }
    SyncHostCache();
    std::vector<Kernel::Serialisable const*> tiles;
    // A tile without storage keeps its place in the list, because Load matches storages to tiles
    // by position.
    for (Tile const& tile : m_tiles)
        tiles.push_back(tile.PeekStorage());
    out.SaveObjects("Tils"_tag, tiles);
}

bool DynamicBitmap::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    int width = 0;
    int height = 0;
    int format = 0;
    int mode = 0;
    std::vector<Kernel::Counted<TileStorage>> tiles;
    in.LoadType("Wdth"_tag, width);
    in.LoadType("Hght"_tag, height);
    in.LoadType("Frmt"_tag, format);
    in.LoadType("Mode"_tag, mode);
    LoadObjectArrayProperty(in, "Tils"_tag, tiles);
    // These values come from the stream, so they are checked before the layout is set or a number
    // is cast to a mode.
    if (!IsValidSize(width, height) || !FindFormat(Format{format}) || mode < 0 ||
        mode > static_cast<int>(MipmapMode::Transient))
        return false;

    // Unwritten tiles are listed too, so a short stream cannot ask for a large grid.
    SetLayout(width, height, Format{format});
    if (tiles.size() != CountTiles())
        return false;
    Create(width, height, Format{format}, MipmapMode{mode});
    for (std::size_t i = 0; i < tiles.size(); ++i)
        m_tiles[i].SetStorage(tiles[i]);
    return true;
}

} // namespace Raster
