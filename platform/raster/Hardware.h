#pragma once

#include "platform/raster/PixelRect.h"

#include <cstdint>

namespace Raster {

/// A device's copy of one bitmap or buffer. Either side may be ahead of the other, rectangle by rectangle.
class CORVANE_API HardwareCache
{
public:
    virtual ~HardwareCache() = default;

    /// Brings back what kernels have written in the rectangle.
    virtual void SyncHost(PixelRect const& rect, bool const* abort) = 0;
    /// The host has written the rectangle.
    virtual void Invalidate(PixelRect const& rect) = 0;
};

namespace Hardware {

/// Counts a run that the CPU had to take over. Results don't tell, so the count is the only sign of a broken kernel.
CORVANE_API void IncrementFailedKernels();
CORVANE_API std::uint64_t GetFailedKernels();

} // namespace Hardware
} // namespace Raster
