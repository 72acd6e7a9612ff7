#pragma once

#include "platform/raster/Format.h"
#include "platform/raster/HardwareDevice.h"

#include <cstdint>

/// Choosing a device and running kernels on it. Without a HardwareDeviceSession all work is done on the CPU.
namespace Raster {

/// Offers all pixel work to the device while it is the newest session that lives. Sessions are the process's, not a
/// thread's: with sessions on two threads at once, the work of both goes to the later one's device, and once that
/// session ends to the earlier one's again, whichever ends first. In a forked child the devices of its parent are not
/// used: their runs are declined, and counted.
class CORVANE_API HardwareDeviceSession
{
public:
    explicit HardwareDeviceSession(std::shared_ptr<HardwareDevice> device);
    ~HardwareDeviceSession();
    HardwareDeviceSession(HardwareDeviceSession const&) = delete;
    HardwareDeviceSession& operator=(HardwareDeviceSession const&) = delete;

private:
    std::uint64_t m_id;
};

/// The texts of one kernel. It owns none of them.
struct HardwareKernelDescriptor
{
    char const* sourceTraits = nullptr;
    char const* destTraits = nullptr;
    char const* maskTraits = nullptr;
    char const* conversion = nullptr;
    char const* perPixel = nullptr;
    char const* source = nullptr;
    char const* dest = nullptr;
    char const* readMask = nullptr;
    char const* process = nullptr;
    char const* transform = nullptr;
    char const* sample = nullptr;
    char const* blend = nullptr;
    char const* edge = nullptr;
    char const* filter = nullptr;
};

/// False while the host has chosen no device.
CORVANE_API bool ShouldExecuteKernel(PixelRect const& rect);

/// True when the kernel has been tried on the device and did not compile.
CORVANE_API bool IsKernelBroken(HardwareKernelDescriptor const& descriptor, HardwareDevice& device);

/// True while the kernel is being built on the device. The first call for a kernel starts its build off the caller's
/// thread, so that the caller can run on the CPU meanwhile. WaitForKernelBuilds waits for the builds.
CORVANE_API bool IsKernelPendingCompilation(HardwareKernelDescriptor const& descriptor, HardwareDevice& device,
                                            bool const* abort = nullptr);

/// Runs the kernel, once built, on the arguments' write queue. False when it did not run. The prolongation is kept
/// until the kernel has ended.
CORVANE_API bool ExecuteKernel(HardwareDevice& device, HardwareKernelDescriptor const& descriptor,
                               KernelArguments const& arguments, Kernel::Counted<Prolongation> prolongation);

/// A buffer that holds one pixel, given with its samples side by side. Null on failure.
CORVANE_API std::shared_ptr<HardwareBuffer> SmallHardwareBuffer(HardwareDevice& device, FormatInfo const& format,
                                                                std::span<std::byte const> pixel);

namespace Hardware {

/// That of the newest session that lives, or null, as it is when that device is a parent process's.
CORVANE_API std::shared_ptr<HardwareDevice> GetDevice();
/// False also when there is no device.
CORVANE_API bool GetHardwareBroken();

CORVANE_API std::uint64_t GetExecutedKernels();

/// Counts a run that the CPU had to take over, on the device given or else the session's, and in the total. Results
/// don't tell, so the count is the only sign of a broken kernel.
CORVANE_API void IncrementFailedKernels(HardwareDevice* device);
/// On every device, and where there was none.
CORVANE_API std::uint64_t GetFailedKernels();

} // namespace Hardware
} // namespace Raster
