/*
 * Picks the device of the newest session and runs kernels on it, each assembled from a
 * descriptor's text fragments. The joined text is what a device is asked about, so the queries for
 * broken or pending builds and ExecuteKernel must join it in the same way. Calls that cannot use a
 * device return false or null, which leaves the caller to do the work on the CPU. Executed and
 * failed runs are counted across threads in two atomics.
 */
#include "platform/raster/Hardware.h"

#include "platform/kernel/Immortal.h"
#include "platform/kernel/SessionStack.h"
#include "platform/raster/DevicePixels.h"
#include "platform/raster/KernelFragments.h"

#include <atomic>
#include <utility>
#include <vector>

namespace Raster {
namespace {

std::atomic<std::uint64_t> g_executedKernels{0};
std::atomic<std::uint64_t> g_failedKernels{0};

/// Effects on other threads may still ask for a device while the process ends.
Kernel::Immortal<Kernel::SessionStack<std::shared_ptr<HardwareDevice>>> g_sessions;

/// Each text comes after those whose functions it calls.
std::string JoinFragments(HardwareKernelDescriptor const& texts, HardwareKernelLanguage language)
{
    std::string program;
    for (char const* const text :
         {GetDialectFragment(language), texts.sourceTraits, texts.destTraits, texts.maskTraits, texts.conversion,
          texts.source, texts.dest, texts.readMask, texts.process, texts.transform, GetPixelCentreFragment(language),
          texts.edge, texts.sample, texts.blend, texts.filter, texts.perPixel}) {
        // Unset fragments are left out. The newline keeps the last line of one text from running
        // into the first line of the next.
        if (text)
            program.append(text).push_back('\n');
    }
    return program;
}

} // namespace

HardwareDeviceSession::HardwareDeviceSession(std::shared_ptr<HardwareDevice> device)
    : m_id(g_sessions->Push(std::move(device)))
{}

HardwareDeviceSession::~HardwareDeviceSession()
{
    // The last owner closes the device here, outside the lock.
    g_sessions->Remove(m_id);
}

bool ShouldExecuteKernel(PixelRect const& rect)
{
    return !rect.IsEmpty() && Hardware::GetDevice();
}

bool IsKernelBroken(HardwareKernelDescriptor const& descriptor, HardwareDevice& device)
{
    return device.HasFailedToBuild(JoinFragments(descriptor, device.GetKernelLanguage()));
}

bool IsKernelPendingCompilation(HardwareKernelDescriptor const& descriptor, HardwareDevice& device, bool const*)
{
    return device.IsBuildPending(JoinFragments(descriptor, device.GetKernelLanguage()));
}

bool ExecuteKernel(HardwareDevice& device, HardwareKernelDescriptor const& descriptor, KernelArguments const& arguments,
                   Kernel::Counted<Prolongation> prolongation)
{
    HardwareProgram* const program = device.GetProgram(JoinFragments(descriptor, device.GetKernelLanguage()));
    // Both a missing program and a refused launch end here. Neither touches the failed count,
    // which only IncrementFailedKernels raises.
    if (!program || !program->Launch(arguments, std::move(prolongation)))
        return false;
    ++g_executedKernels;
    return true;
}

std::shared_ptr<HardwareBuffer> SmallHardwareBuffer(HardwareDevice& device, FormatInfo const& format,
                                                    std::span<std::byte const> pixel)
{
    // The conversion below reads one whole pixel, such as 8 bytes for RGBA16, so a shorter span
    // would be read past its end.
    if (std::ssize(pixel) != format.PixelSize())
        throw FormatException("The pixel is not of the format");
    // A pixel may take a different size on the device than on the host, so the buffer and the
    // converted copy both use the device's size.
    std::vector<std::byte> devicePixel(GetDevicePixelSize(format));
    ToDevicePixels(format, pixel.data(), devicePixel.data(), 1);
    auto buffer = device.CreateBuffer(1, 1, GetDevicePixelSize(format));
    return buffer && buffer->Write({0, 0, 1, 1}, devicePixel.data()) ? buffer : nullptr;
}

std::shared_ptr<HardwareDevice> Hardware::GetDevice()
{
    return g_sessions->WithNewest([](std::shared_ptr<HardwareDevice> const* device) {
        // The pointer is copied inside the callback, so the device stays alive for the caller even
        // if its session ends meanwhile. Only the newest session counts: if its device is null or
        // belongs to another process, older sessions are not tried.
        return device && *device && (*device)->IsOfThisProcess() ? *device : nullptr;
    });
}

bool Hardware::GetHardwareBroken()
{
    auto const device = GetDevice();
    return device && device->IsBroken();
}

std::uint64_t Hardware::GetExecutedKernels()
{
    return g_executedKernels;
}

void Hardware::IncrementFailedKernels(HardwareDevice* device)
{
    ++g_failedKernels;
    // Held in a local so that the session's device outlives the call below. With no device at all,
    // only the total goes up.
    std::shared_ptr<HardwareDevice> const fallback = device ? nullptr : GetDevice();
    if (HardwareDevice* const counted = device ? device : fallback.get())
        counted->CountFailedKernel();
}

std::uint64_t Hardware::GetFailedKernels()
{
    return g_failedKernels;
}

} // namespace Raster
