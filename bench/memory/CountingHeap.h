#pragma once

#include <atomic>
#include <cstddef>

/// What the process holds on its heap now, and the most that it has held since a benchmark last set the peak.
namespace Memory {

extern std::atomic<std::size_t> heldBytes;
extern std::atomic<std::size_t> peakBytes;

} // namespace Memory
