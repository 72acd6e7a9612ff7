/*
 * Replaces the global operators new and delete with forms over the C allocator that can be told to
 * fail. Every new ends in Allocate, which asks FailsNow first; the throwing forms go through
 * AllocateOrThrow. The answer comes from two atomics that all threads share, set by the
 * constructors of FailingAllocation and LargestAllocation and put back to 0 by their destructors.
 * Two objects of the same class must therefore not overlap, as the second overwrites the first's
 * value and whichever ends first switches both off.
 */
#include "tests/wholeness/FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace {

/// Allocations left up to and with the one that fails; none when it is 0.
std::atomic<long> countdown{0};
/// No bound when it is 0.
std::atomic<std::size_t> largest{0};

// With a countdown of 3, three calls read 3, 2 and 1, and the third fails. From then on it stays
// at 0, so the failure comes once.
bool FailsNow() noexcept
{
    long left = countdown.load(std::memory_order_relaxed);
    // The exchange gives each allocation a number of its own when threads race. One that loses has
    // left reloaded and tries again, unless it is 0 by now.
    while (left > 0 && !countdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
    }
    return left == 1;
}

bool FailsNow(std::size_t size) noexcept
{
    auto const bound = largest.load(std::memory_order_relaxed);
    // An allocation over the bound fails without being counted, since the countdown is not reached
    // then.
    return (bound && size > bound) || FailsNow();
}

void* Allocate(std::size_t size) noexcept
{
    // malloc may return null for 0 bytes, which would pass for a failure, so one byte is asked
    // for.
    return FailsNow(size) ? nullptr : std::malloc(size ? size : 1);
}

void* Allocate(std::size_t size, std::align_val_t alignment) noexcept
{
    auto const align = static_cast<std::size_t>(alignment);
    // The size is rounded up to a multiple of the alignment: 20 bytes at 16 become 35 / 16 * 16 =
    // 32. A size of 0 would stay 0, so it gets one whole alignment.
    return FailsNow(size) ? nullptr
                          : std::aligned_alloc(align, (size + align - 1) / align * align + (size ? 0 : align));
}

template <class... Alignment>
void* AllocateOrThrow(std::size_t size, Alignment... alignment)
{
    if (void* const memory = Allocate(size, alignment...))
        return memory;
    throw std::bad_alloc();
}

} // namespace

FailingAllocation::FailingAllocation(long k) : m_k(k)
{
    countdown = k;
}

FailingAllocation::~FailingAllocation()
{
    countdown = 0;
}

bool FailingAllocation::HasFailed() const
{
    return countdown.load() == 0;
}

long FailingAllocation::CountMade() const
{
    // With k = 10 and a countdown of 7, three were made. The count stops at k, once the failure
    // has come.
    return m_k - countdown.load();
}

LargestAllocation::LargestAllocation(std::size_t bytes)
{
    largest = bytes;
}

LargestAllocation::~LargestAllocation()
{
    largest = 0;
}

void* operator new(std::size_t size)
{
    return AllocateOrThrow(size);
}

void* operator new[](std::size_t size)
{
    return AllocateOrThrow(size);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return AllocateOrThrow(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return AllocateOrThrow(size, alignment);
}

void* operator new(std::size_t size, std::nothrow_t const&) noexcept
{
    return Allocate(size);
}

void* operator new[](std::size_t size, std::nothrow_t const&) noexcept
{
    return Allocate(size);
}

void* operator new(std::size_t size, std::align_val_t alignment, std::nothrow_t const&) noexcept
{
    return Allocate(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment, std::nothrow_t const&) noexcept
{
    return Allocate(size, alignment);
}

// std::free takes back what malloc and aligned_alloc gave alike, so no form of delete needs the
// size or the alignment.
void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::nothrow_t const&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::nothrow_t const&) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::align_val_t, std::nothrow_t const&) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::align_val_t, std::nothrow_t const&) noexcept
{
    std::free(memory);
}
