#pragma once

#include <atomic>
#include <cstddef>

/// Replaces the global operator new of the program that includes FailingAllocation.cpp: while one of these lives, the
/// k-th allocation from its start fails, once, on any thread. The throwing forms throw std::bad_alloc, the others
/// return null.
class FailingAllocation
{
public:
    explicit FailingAllocation(long k);
    ~FailingAllocation();
    FailingAllocation(FailingAllocation const&) = delete;
    FailingAllocation& operator=(FailingAllocation const&) = delete;

    /// Whether the failing allocation has been made.
    bool HasFailed() const;
    /// The allocations made so far, on any thread: with a k that none reaches, a count that needs no clock.
    long CountMade() const;

private:
    long m_k;
};

/// While one of these lives, every allocation of more than so many bytes fails, on any thread, as FailingAllocation's
/// does.
class LargestAllocation
{
public:
    explicit LargestAllocation(std::size_t bytes);
    ~LargestAllocation();
    LargestAllocation(LargestAllocation const&) = delete;
    LargestAllocation& operator=(LargestAllocation const&) = delete;
};
