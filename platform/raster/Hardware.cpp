#include "platform/raster/Hardware.h"

#include <atomic>

namespace Raster::Hardware {
namespace {

std::atomic<std::uint64_t> g_failedKernels{0};

} // namespace

void IncrementFailedKernels()
{
    ++g_failedKernels;
}

std::uint64_t GetFailedKernels()
{
    return g_failedKernels;
}

} // namespace Raster::Hardware
