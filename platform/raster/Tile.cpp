/*
 * Lets tiles share reference-counted pixel storage until one of them is written to; a tile without
 * storage reads as zeros. Users raise the reader or writer count before they fetch a buffer and
 * lower it when done. While either count is above zero, replaced storage waits in m_retired, so
 * pointers already handed out stay valid. A lock in each tile guards its counts and its storage
 * pointer.
 */
#include "platform/raster/Tile.h"

#include "platform/kernel/Properties.h"

#include <cstring>

namespace Raster {

CORVANE_REGISTER(TileStorage, "@Til"_tag);

void TileStorage::Assign(void const* bytes)
{
    // Left uninitialised because the copy fills the whole block.
    m_block = std::make_unique_for_overwrite<Block>();
    std::memcpy(m_block->bytes, bytes, TileBytes);
}

void TileStorage::Save(Kernel::OutSerialiser& out) const
{
    if (out.IsFullSave() && m_block)
        out.SaveTypes("Data"_tag, std::span(reinterpret_cast<std::uint8_t const*>(m_block->bytes), TileBytes));
}

bool TileStorage::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    auto const bytes = in.LoadBytes("Data"_tag);
    // Assign reads exactly TileBytes, so data of another size is refused before it gets there.
    if (!bytes || bytes->size() != TileBytes)
        return false;
    Assign(bytes->data());
    return true;
}

std::byte const* GetZeroTile()
{
    alignas(64) static constexpr std::byte zeros[TileBytes]{};
    return zeros;
}

namespace {

std::byte const* GetBytesOf(TileStorage const* storage)
{
    return storage ? storage->GetBytes() : GetZeroTile();
}

/// Where pixels differ they mostly do so early, so this seldom reads a whole tile.
bool HaveSamePixels(TileStorage const* first, TileStorage const* second)
{
    return first == second || std::memcmp(GetBytesOf(first), GetBytesOf(second), TileBytes) == 0;
}

} // namespace

Tile& Tile::operator=(Tile const& other)
{
    // ShareStorage has released the other tile's lock before SetStorage takes this one's, so two
    // tiles assigned to each other at once cannot deadlock.
    if (this != &other)
        SetStorage(other.ShareStorage());
    return *this;
}

void Tile::IncrementRefCountConst() const
{
    std::lock_guard const lock(m_lock);
    ++m_readers;
}

void Tile::DecrementRefCountConst() const
{
    Drop(m_readers);
}

std::byte const* Tile::GetConstBuffer() const
{
    std::lock_guard const lock(m_lock);
    return m_storage ? m_storage->GetBytes() : GetZeroTile();
}

void Tile::IncrementRefCountMutable()
{
    std::lock_guard const lock(m_lock);
    ++m_writers;
}

void Tile::DecrementRefCountMutable()
{
    std::lock_guard const lock(m_lock);
    // The copy was written just now, and the bytes that it was taken from were mostly read for it, so both are still
    // in the cache of the writer's core.
    if (--m_writers == 0 && m_copiedFrom) {
        // The writers changed nothing in the end, so the tile returns to the original storage and
        // shares it again.
        if (HaveSamePixels(m_storage, *m_copiedFrom))
            Replace(std::move(*m_copiedFrom));
        m_copiedFrom.reset();
    }
    if (m_readers + m_writers == 0)
        m_retired = decltype(m_retired)();
}

std::byte* Tile::GetMutableBuffer()
{
    std::lock_guard const lock(m_lock);
    // A tile without storage comes this way too and gets a block of zeros to write in.
    if (!m_storage.IsUnique()) {
        // Only the first origin is kept, so the last writer compares with the state before any of
        // them wrote. It may hold a null pointer, which stands for zeros.
        if (!m_copiedFrom)
            m_copiedFrom = m_storage;
        Replace(Kernel::MakeCounted<TileStorage>(GetBytesOf(m_storage)));
    }
    return m_storage->GetBytes();
}

bool Tile::IsReferenced() const
{
    std::lock_guard const lock(m_lock);
    return m_readers + m_writers > 0;
}

Kernel::Counted<TileStorage> Tile::ShareStorage() const
{
    std::lock_guard const lock(m_lock);
    // A writer keeps its pointer, so it would write into the shared storage.
    if (m_storage && m_writers > 0)
        return Kernel::MakeCounted<TileStorage>(m_storage->GetBytes());
    return m_storage;
}

void Tile::SetStorage(Kernel::Counted<TileStorage> storage)
{
    std::lock_guard const lock(m_lock);
    Replace(std::move(storage));
}

void Tile::Rewrite(Kernel::Counted<TileStorage> storage)
{
    std::lock_guard const lock(m_lock);
    // Equal pixels keep the present storage, and with it any sharing.
    if (!HaveSamePixels(m_storage, storage))
        Replace(std::move(storage));
}

void Tile::Replace(Kernel::Counted<TileStorage> storage)
{
    // Someone may still hold a pointer into the old storage, so a reference to it is kept until
    // both counts reach zero.
    if (m_readers + m_writers > 0)
        m_retired.push_back(m_storage);
    m_storage = std::move(storage);
}

void Tile::Drop(int& references) const
{
    std::lock_guard const lock(m_lock);
    --references;
    if (m_readers + m_writers == 0)
        m_retired = decltype(m_retired)();
}

} // namespace Raster
