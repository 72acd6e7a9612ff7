#pragma once

#include "platform/kernel/Export.h"

#include <cstddef>
#include <memory>

namespace Story {

/// Memory for the pieces in which stories hold their glyphs. A piece of about the length that opening and most edits
/// give takes a block of one size from slabs of 2 MiB, in huge pages where the system has them. An empty slab is
/// kept, its pages left for the system to take back whenever it needs them: a story opened after another was closed
/// finds its memory without the system clearing it again page by page, as it would once the allocator had given the
/// top of its heap back. Safe on any thread.
class CORVANE_API PieceMemory
{
public:
    static constexpr std::size_t BlockBytes = 8192;
    static constexpr std::size_t SlabBytes = std::size_t{2} << 20;

    /// Throws std::bad_alloc where it needs a slab and the allocator has none.
    static void* Take();
    /// A block that Take gave.
    static void Give(void* block) noexcept;
    /// Hands every empty slab back to the allocator, for a host that has closed big stories and needs the address
    /// space, or wants the next slab to be asked for.
    static void ReleaseEmptySlabs() noexcept;

    struct Counts
    {
        std::size_t slabs = 0;
        std::size_t blocks = 0; ///< In use.
    };
    static Counts GetCounts();
    /// Whether each slab's count of blocks in use is what its free blocks leave, and the slabs with room are those
    /// listed as having it: one pass over the slabs and their free blocks.
    static bool KeepsTrueCounts();
};

/// Takes a block for a piece whose glyphs fill more than half of one, and the allocator's memory otherwise.
template <class T>
struct PieceAllocator
{
    using value_type = T;

    PieceAllocator() noexcept = default;
    template <class U>
    PieceAllocator(PieceAllocator<U> const&) noexcept
    {}

    static bool FitsABlock(std::size_t count) noexcept
    {
        return count <= PieceMemory::BlockBytes / sizeof(T) && count > PieceMemory::BlockBytes / 2 / sizeof(T);
    }
    T* allocate(std::size_t count)
    {
        return FitsABlock(count) ? static_cast<T*>(PieceMemory::Take()) : std::allocator<T>().allocate(count);
    }
    void deallocate(T* memory, std::size_t count) noexcept
    {
        FitsABlock(count) ? PieceMemory::Give(memory) : std::allocator<T>().deallocate(memory, count);
    }
    friend bool operator==(PieceAllocator const&, PieceAllocator const&) noexcept { return true; }
};

} // namespace Story
