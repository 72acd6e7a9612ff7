// Replaces the global operator new of a memory benchmark, so that every allocation of its process is counted and the
// figures are the same on every run and machine.

#include "bench/memory/CountingHeap.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace Memory {

std::atomic<std::size_t> heldBytes;
std::atomic<std::size_t> peakBytes;

} // namespace Memory

namespace {

using Memory::heldBytes;
using Memory::peakBytes;

/// Each block carries its size in front, so that the delete without a size can subtract it.
constexpr std::size_t Header = alignof(std::max_align_t);

void* Allocate(std::size_t size)
{
    auto* const block = static_cast<char*>(std::malloc(size + Header));
    if (!block)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    auto const held = heldBytes += size;
    for (auto peak = peakBytes.load(); held > peak && !peakBytes.compare_exchange_weak(peak, held);) {
    }
    return block + Header;
}

void Free(void* pointer) noexcept
{
    if (!pointer)
        return;
    auto* const block = static_cast<char*>(pointer) - Header;
    heldBytes -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

/// An aligned block carries its size in a header as long as its alignment, so that the block stays aligned.
void* AllocateAligned(std::size_t size, std::align_val_t alignment)
{
    auto const align = std::max(static_cast<std::size_t>(alignment), Header);
    auto* const block = static_cast<char*>(std::aligned_alloc(align, (size + 2 * align - 1) / align * align));
    if (!block)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    auto const held = heldBytes += size;
    for (auto peak = peakBytes.load(); held > peak && !peakBytes.compare_exchange_weak(peak, held);) {
    }
    return block + align;
}

void FreeAligned(void* pointer, std::align_val_t alignment) noexcept
{
    if (!pointer)
        return;
    auto* const block = static_cast<char*>(pointer) - std::max(static_cast<std::size_t>(alignment), Header);
    heldBytes -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

} // namespace

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
void operator delete(void* pointer, std::align_val_t alignment) noexcept
{
    FreeAligned(pointer, alignment);
}
void operator delete[](void* pointer, std::align_val_t alignment) noexcept
{
    FreeAligned(pointer, alignment);
}
void operator delete(void* pointer, std::size_t, std::align_val_t alignment) noexcept
{
    FreeAligned(pointer, alignment);
}
void operator delete[](void* pointer, std::size_t, std::align_val_t alignment) noexcept
{
    FreeAligned(pointer, alignment);
}

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void* pointer) noexcept
{
    Free(pointer);
}
void operator delete[](void* pointer) noexcept
{
    Free(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept
{
    Free(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept
{
    Free(pointer);
}
