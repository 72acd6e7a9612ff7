#pragma once

#include "platform/raster/DynamicBase.h"
#include "platform/raster/Tile.h"

#include "platform/kernel/Rollback.h"
#include <functional>
#include <map>
#include <span>

namespace Raster {

class BlockDeduplicationSupport;

/// When a bitmap's reduced levels follow its pixels.
enum class MipmapMode
{
    None = 0,      ///< Never; writes are not even noted.
    Immediate = 1, ///< After every write.
    OnDemand = 2,  ///< When the level is about to be read.
    Manual = 3,    ///< When the owner calls UpdateMipmaps.
    Transient = 4, ///< As OnDemand, for work bitmaps.
};

/// A standing interest in one reduced level.
struct MipmapListener
{
    bool ready = false;
    PixelRect dirty; ///< In the full-size bitmap's pixels.

    bool operator==(MipmapListener const&) const = default;
};

/// An image of any format, with one plane of tiles per channel. Several threads may read it, and may write different
/// pixels of it, through the accessors of PixelAccessor.h.
class CORVANE_API DynamicBitmap : public DynamicBase, public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(DynamicBitmap)

    static constexpr int MaxMipmapLevel = 16;

    /// Delivers pixels of the bitmap's size and format, or nothing when it fails or is aborted.
    using DelayLoader = std::function<Kernel::Counted<DynamicBitmap const>(bool const* abort)>;
    using MipmapListeners = std::map<int, MipmapListener>;

    DynamicBitmap() = default;
    DynamicBitmap(int width, int height, Format format, MipmapMode mode = MipmapMode::None);

    /// Starts afresh, with every pixel zero.
    void Create(int width, int height, Format format, MipmapMode mode = MipmapMode::None);

    /// Shares the tiles, the levels and a pending load. It keeps the listeners and is not mipmap-only.
    Kernel::Counted<DynamicBitmap> Clone() const;
    /// A cheaper clone for work on one area: the tiles that the rectangle doesn't touch and the levels are left out.
    Kernel::Counted<DynamicBitmap> CloneArea(PixelRect const& rect) const;

    /// The columns and rows of tiles that a rectangle inside the bitmap touches.
    PixelRect GetTileRange(PixelRect const& rect) const;
    /// A tile's pixels, which may reach beyond the bitmap.
    PixelRect GetTileRect(int column, int row) const;
    Tile const& GetConstTile(int channel, int column, int row) const { return m_tiles[IndexOf(channel, column, row)]; }
    /// Notes nothing, since writers reach it from jobs and from their clean-up: what a step writes through it is kept
    /// first, with KeepTiles, as the pixel accessors do.
    Tile& GetMutableTile(int channel, int column, int row) { return m_tiles[IndexOf(channel, column, row)]; }
    /// Plane after plane, each row by row.
    std::span<Tile const> GetTiles() const { return m_tiles; }
    /// The indices into GetTiles of the tiles that the part of a rectangle inside the bitmap touches, in every plane.
    std::vector<std::size_t> ListTiles(PixelRect const& rect) const;
    std::span<Tile> GetTiles()
    {
        KeepTiles();
        return m_tiles;
    }
    /// Notes the tiles and levels as they are, so that a failed step can take back what is written to them. Pixel work
    /// calls it on the step's thread before its jobs write from others; notes are not made on those.
    void KeepTiles()
    {
        Kernel::Rollback::Keep(this, m_tiles);
        Kernel::Rollback::Keep(this, m_levels);
    }
    /// The same for the tiles that a rectangle touches, in every plane: a write into a small area of a large bitmap
    /// notes what it may change.
    void KeepTiles(PixelRect const& rect);

    /// Gives each listed tile the storage at the same place in the other list, noting only those tiles: an edit of a
    /// small area of a large bitmap costs what it changes. Indices are into GetTiles and must be in range.
    void SetTileStorages(std::span<std::uint32_t const> indices,
                         std::span<Kernel::Counted<TileStorage> const> storages);
    /// Shares every tile that the rectangle touches with a source of the same format, and returns their pixels. Loads,
    /// caches and keeping the tiles first are the caller's business.
    PixelRect TakeOverTiles(DynamicBitmap const& source, PixelRect const& rect);
    /// Gives up each tile's storage for an equal one that the support has seen. No pixel changes.
    void Deduplicate(BlockDeduplicationSupport& support, bool const* abort = nullptr);

    /// Puts off fetching the pixels until they are needed. One successful load serves all clones.
    void SetDelayLoader(DelayLoader loader);
    bool IsPendingDelayLoad() const;
    /// Blocks until the pixels are there. If they cannot be had, the load stays pending.
    void ForceDelayLoad(bool const* abort = nullptr) const;
    /// Makes all pixels readable on the host, or throws.
    void RequirePixels() const;

    MipmapMode GetMipmapMode() const { return m_mipmapMode; }
    void SetMipmapMode(MipmapMode mode) { Kernel::Rollback::Assign(this, m_mipmapMode, mode); }
    /// The pipeline reads such a bitmap only through a level that is ready.
    bool IsMipmapOnly() const { return m_mipmapOnly; }
    void SetMipmapOnly(bool mipmapOnly) { Kernel::Rollback::Assign(this, m_mipmapOnly, mipmapOnly); }

    MipmapListeners GetMipmapListeners() const;
    void SetMipmapListener(int level, MipmapListener listener = {});
    /// Null until the level has been made or set.
    Kernel::Counted<DynamicBitmap const> GetMipmap(int level) const;
    /// Supplies a level that exists already, such as a stored preview, and listens to it as ready.
    void SetMipmap(int level, Kernel::Counted<DynamicBitmap const> pixels);
    /// Brings a level that has a listener up to date; level 0 stands for all of them.
    void UpdateMipmaps(int level, bool const* abort = nullptr) const;
    /// Tells the listeners that the rectangle has been written, and updates the levels where the mode says so.
    void InvalidateMipmaps(PixelRect const& rect, bool const* abort = nullptr);

    /// Size, format, mode and pixels; levels and listeners are caches.
    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    struct DelayLoad;

    std::size_t IndexOf(int channel, int column, int row) const
    {
        return (static_cast<std::size_t>(channel) * m_grid.bottom + row) * m_grid.right + column;
    }
    std::size_t CountTiles() const;
    /// Notes the storages of the listed tiles as they are, to be set back.
    void NoteStorages(std::span<std::size_t const> indices);

    PixelRect m_grid;
    MipmapMode m_mipmapMode = MipmapMode::None;
    bool m_mipmapOnly = false;

    /// The grid has a fixed size, so finding a tile needs no lock. Only a delayed load writes it through const.
    mutable std::vector<Tile> m_tiles;

    mutable Kernel::CriticalSection m_lock; ///< Guards the members below.
    mutable std::shared_ptr<DelayLoad> m_delayLoad;
    mutable MipmapListeners m_listeners;
    mutable std::map<int, Kernel::Counted<DynamicBitmap const>> m_levels;
};

} // namespace Raster
