#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace Kernel {

/// A lock that puts waiting threads to sleep. Take it with std::lock_guard.
using CriticalSection = std::mutex;

/// A lock for a few instructions' work. Take it with std::lock_guard.
class CriticalSectionSpin
{
public:
    void lock() noexcept
    {
        while (m_held.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }

    void unlock() noexcept { m_held.clear(std::memory_order_release); }

private:
    std::atomic_flag m_held;
};

} // namespace Kernel
