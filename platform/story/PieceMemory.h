#pragma once

#include "platform/kernel/Export.h"

#include <cstddef>
#include <new>

namespace Story {

/// Memory for the pieces in which stories hold their glyphs. A piece of about the length that opening and most edits
/// give takes a block of one size from slabs of 2 MiB, in huge pages where the system gives them. An empty slab is
/// kept for the next story: one opened after another was closed finds its memory written already, where the system
/// would clear it again page by page once the allocator had given the top of its heap back. Safe on any thread.
class CORVANE_API PieceMemory
{
public:
    static constexpr std::size_t BlockBytes = 8192;
    static constexpr std::size_t SlabBytes = std::size_t{2} << 20;

    /// Throws std::bad_alloc where it needs a slab and the allocator has none.
    static void* Take();
    /// A block that Take gave.
    static void Give(void* block) noexcept;
    /// A block where the bytes fill more than half of one, and the allocator's memory otherwise: out of line, so that
    /// the loops that fill and empty pieces stay small.
    static void* Allocate(std::size_t bytes);
    static void Deallocate(void* memory, std::size_t bytes) noexcept;
    /// Hands every empty slab back to the allocator: for a host that has closed big stories and wants their memory
    /// back, and for a test that wants the next block to need a new slab.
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
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    using value_type = T;

    PieceAllocator() noexcept = default;
    template <class U>
    PieceAllocator(PieceAllocator<U> const&) noexcept
    {}

    T* allocate(std::size_t count)
    {
        if (count > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(PieceMemory::Allocate(count * sizeof(T)));
    }
    void deallocate(T* memory, std::size_t count) noexcept { PieceMemory::Deallocate(memory, count * sizeof(T)); }
    friend bool operator==(PieceAllocator const&, PieceAllocator const&) noexcept { return true; }
};

} // namespace Story
