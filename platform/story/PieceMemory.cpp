#include "platform/story/PieceMemory.h"

#include "platform/kernel/Stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define CORVANE_POISON(start, size) ASAN_POISON_MEMORY_REGION(start, size)
#define CORVANE_UNPOISON(start, size) ASAN_UNPOISON_MEMORY_REGION(start, size)
#else
#define CORVANE_POISON(start, size) ((void)(start), (void)(size))
#define CORVANE_UNPOISON(start, size) ((void)(start), (void)(size))
#endif

namespace Story {

namespace {

constexpr std::size_t BlocksPerSlab = PieceMemory::SlabBytes / PieceMemory::BlockBytes;
constexpr std::align_val_t SlabAlignment{PieceMemory::SlabBytes};

struct Slab
{
    std::byte* base = nullptr;
    std::size_t used = 0;   ///< Blocks handed out.
    std::size_t bumped = 0; ///< Blocks handed out since the slab was last empty; those beyond have never been.
    void* free = nullptr;   ///< Blocks given back since then, each holding the next in its first word.
};

struct Pool
{
    std::mutex mutex;
    std::map<std::uintptr_t, Slab> slabs;
    /// The slabs with a block to give, the one to take from last. Its capacity is always the count of slabs, so that
    /// giving a block back never asks for memory.
    std::vector<Slab*> withRoom;
    std::size_t blocks = 0;
};

/// Never destroyed: a story that a static holds may give its blocks back after every other static has gone.
Pool& GetPool()
{
    static auto* const pool = [] {
        auto* const made = new Pool;
        // A child that a fork makes while another thread holds the lock would wait for it for ever.
        pthread_atfork([] { GetPool().mutex.lock(); }, [] { GetPool().mutex.unlock(); },
                       [] { GetPool().mutex.unlock(); });
        return made;
    }();
    return *pool;
}

void AddSlab(Pool& pool)
{
    auto* const base = static_cast<std::byte*>(::operator new(PieceMemory::SlabBytes, SlabAlignment));
    try {
        pool.withRoom.reserve(pool.slabs.size() + 1);
        auto& slab = pool.slabs[reinterpret_cast<std::uintptr_t>(base)];
        slab.base = base;
        pool.withRoom.push_back(&slab);
    } catch (...) {
        ::operator delete(base, SlabAlignment);
        throw;
    }
    Kernel::AdviseHugePages(base, PieceMemory::SlabBytes);
    CORVANE_POISON(base, PieceMemory::SlabBytes);
}

void* Link(void* block) noexcept
{
    void* next;
    CORVANE_UNPOISON(block, sizeof next);
    std::memcpy(&next, block, sizeof next);
    CORVANE_POISON(block, sizeof next);
    return next;
}

} // namespace

void* PieceMemory::Take()
{
    auto& pool = GetPool();
    std::lock_guard const lock(pool.mutex);
    if (pool.withRoom.empty())
        AddSlab(pool);
    auto& slab = *pool.withRoom.back();
    void* block;
    if (slab.free) {
        block = slab.free;
        slab.free = Link(block);
    } else {
        block = slab.base + slab.bumped++ * BlockBytes;
    }
    CORVANE_UNPOISON(block, BlockBytes);
    if (++slab.used == BlocksPerSlab)
        pool.withRoom.pop_back();
    ++pool.blocks;
    return block;
}

void PieceMemory::Give(void* block) noexcept
{
    auto& pool = GetPool();
    std::lock_guard const lock(pool.mutex);
    auto& slab = pool.slabs.find(reinterpret_cast<std::uintptr_t>(block) & ~(SlabBytes - 1))->second;
    if (slab.used-- == BlocksPerSlab)
        pool.withRoom.push_back(&slab);
    --pool.blocks;
    if (slab.used == 0) {
        // Nothing in it is needed now, so it starts again from its first block, for the next story to fill in order.
        // Its pages stay with the process, where that story writes them without the system clearing them again.
        slab.free = nullptr;
        slab.bumped = 0;
        CORVANE_POISON(slab.base, SlabBytes);
        return;
    }
    std::memcpy(block, &slab.free, sizeof slab.free);
    slab.free = block;
    CORVANE_POISON(block, BlockBytes);
}

namespace {

bool FitsABlock(std::size_t bytes) noexcept
{
    return bytes > PieceMemory::BlockBytes / 2 && bytes <= PieceMemory::BlockBytes;
}

} // namespace

void* PieceMemory::Allocate(std::size_t bytes)
{
    return FitsABlock(bytes) ? Take() : ::operator new(bytes);
}

void PieceMemory::Deallocate(void* memory, std::size_t bytes) noexcept
{
    FitsABlock(bytes) ? Give(memory) : ::operator delete(memory);
}

void PieceMemory::ReleaseEmptySlabs() noexcept
{
    auto& pool = GetPool();
    std::lock_guard const lock(pool.mutex);
    std::erase_if(pool.withRoom, [](Slab const* slab) { return slab->used == 0; });
    std::erase_if(pool.slabs, [](auto& entry) {
        if (entry.second.used != 0)
            return false;
        CORVANE_UNPOISON(entry.second.base, SlabBytes);
        ::operator delete(entry.second.base, SlabAlignment);
        return true;
    });
}

PieceMemory::Counts PieceMemory::GetCounts()
{
    auto& pool = GetPool();
    std::lock_guard const lock(pool.mutex);
    return {pool.slabs.size(), pool.blocks};
}

bool PieceMemory::KeepsTrueCounts()
{
    auto& pool = GetPool();
    std::lock_guard const lock(pool.mutex);
    auto listed = pool.withRoom;
    std::ranges::sort(listed);
    if (std::ranges::adjacent_find(listed) != listed.end() || pool.withRoom.capacity() < pool.slabs.size())
        return false;
    std::size_t blocks = 0;
    std::size_t withRoom = 0;
    for (auto& [base, slab] : pool.slabs) {
        std::size_t free = 0;
        for (auto* block = slab.free; block; block = Link(block)) {
            auto const at = static_cast<std::byte*>(block) - slab.base;
            if (at < 0 || static_cast<std::size_t>(at) >= slab.bumped * BlockBytes || at % BlockBytes != 0 ||
                ++free > slab.bumped)
                return false;
        }
        if (slab.base != reinterpret_cast<std::byte*>(base) || slab.bumped > BlocksPerSlab ||
            slab.used != slab.bumped - free)
            return false;
        bool const hasRoom = slab.used < BlocksPerSlab;
        if (hasRoom != std::ranges::binary_search(listed, &slab))
            return false;
        withRoom += hasRoom ? 1 : 0;
        blocks += slab.used;
    }
    return blocks == pool.blocks && withRoom == listed.size();
}

} // namespace Story
