#pragma once

#include "platform/kernel/CriticalSection.h"
#include "platform/kernel/Serialisable.h"
#include "platform/raster/Format.h"

#include <cstddef>
#include <optional>

namespace Raster {

/// The samples of a tile. While more than one handle owns them they never change; a stream holds them once.
class CORVANE_API TileStorage final : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(TileStorage)

    struct Uninitialised
    {};

    /// For a caller that is about to write every byte.
    explicit TileStorage(Uninitialised) : m_block(std::make_unique_for_overwrite<Block>()) {}
    /// Copies TileBytes.
    explicit TileStorage(std::byte const* bytes) { Assign(bytes); }

    std::byte* GetBytes() { return m_block->bytes; }
    std::byte const* GetBytes() const { return m_block->bytes; }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    struct Block
    {
        alignas(64) std::byte bytes[TileBytes];
    };

    /// Takes no memory before Load has seen the samples, so that a short stream cannot claim much.
    TileStorage() = default;
    void Assign(void const* bytes);

    std::unique_ptr<Block> m_block;
};

/// One place in a plane's grid. It reads zero and has no storage until it is written; copies share their storage until
/// one of them is written. Writers that leave the pixels as they found them give the copy up again, so a tile keeps its
/// storage, shared or none, for as long as its pixels stay the same. All but PeekStorage is safe from any thread.
///
/// A buffer may be used only while a reference of its kind is held.
class CORVANE_API Tile
{
public:
    Tile() = default;
    Tile(Tile const& other) : m_storage(other.ShareStorage()) {}
    Tile& operator=(Tile const& other);

    void IncrementRefCountConst() const;
    void DecrementRefCountConst() const;
    std::byte const* GetConstBuffer() const;

    void IncrementRefCountMutable();
    void DecrementRefCountMutable();
    std::byte* GetMutableBuffer();

    bool IsReferenced() const;

    /// The pixels as they are now, which later writes leave alone; empty for an unwritten tile.
    Kernel::Counted<TileStorage> ShareStorage() const;
    void SetStorage(Kernel::Counted<TileStorage> storage);
    /// New pixels, which are taken only where they differ from those that the tile shows.
    void Rewrite(Kernel::Counted<TileStorage> storage);
    /// For comparing and saving while nobody writes: tiles with the same storage show the same pixels.
    TileStorage const* PeekStorage() const { return m_storage; }

private:
    void Replace(Kernel::Counted<TileStorage> storage);
    void Drop(int& references) const;

    mutable Kernel::CriticalSectionSpin m_lock;
    mutable int m_readers = 0;
    int m_writers = 0;
    Kernel::Counted<TileStorage> m_storage;
    /// What the writers' copy was taken from, until the last of them leaves; null for an unwritten tile.
    std::optional<Kernel::Counted<TileStorage>> m_copiedFrom;
    /// Replaced storage into which holders of references may still point.
    mutable std::vector<Kernel::Counted<TileStorage>> m_retired;
};

/// What an unwritten tile shows: TileBytes of zero.
CORVANE_API std::byte const* GetZeroTile();

} // namespace Raster
