#include "raster/pipeline/driver/ProcessHardware.h"

#include "platform/raster/KernelWait.h"
#include "raster/pipeline/Operation.h"
#include "raster/pipeline/driver/KernelAssembly.h"

namespace Raster {
namespace {

using Device = std::shared_ptr<HardwareDevice>;

/// The destination is brought over even where the kernel overwrites it, because a decline may still follow.
bool SyncHardwareCaches(ProcessRun const& run, Device const& device)
{
    auto const sync = [&](DynamicBase const* image, PixelRect const* rect) {
        return !run.IsAborted() && (!image || image->SyncHardwareCache(device, rect, run.abort));
    };
    return sync(&run.destination, &run.rect) && sync(run.source, nullptr) && sync(run.GetMaskBitmap(), nullptr) &&
           !run.IsAborted();
}

/// Nothing when a buffer cannot be had, or the run is aborted on the way. Whatever was retained is in the
/// prolongation's slots, and goes with it.
std::optional<KernelArguments> RetainBuffers(ProcessRun const& run, OperationKernel const& kernel,
                                             HardwareDevice& device, Prolongation& prolongation)
{
    auto const retained = [&](BoundBuffer const& bound) { return !run.IsAborted() && bound.buffer; };
    int const queue = run.destination.GetHardwareWriteQueue();
    KernelArguments arguments{.rect = run.rect, .fillByte = kernel.fillByte, .writeQueue = queue};
    arguments.destination = run.destination.RetainHardwareBuffer(device, queue, prolongation.slots[0]);
    if (!retained(arguments.destination))
        return std::nullopt;
    if (run.source) {
        arguments.source = run.source->RetainHardwareBuffer(device, queue, prolongation.slots[1]);
    } else {
        arguments.source = {SmallHardwareBuffer(device, run.destination.GetFormatInfo(), kernel.sourcePixel),
                            run.destination.GetWidth(), run.destination.GetHeight()};
        prolongation.slots[1] = arguments.source.buffer;
    }
    if (!retained(arguments.source))
        return std::nullopt;
    // The inputs that the kernel doesn't read are bound to the device's own stand-in, with no bounds.
    BoundBuffer* const inputs[]{&arguments.mask, &arguments.secondaryMask, &arguments.sampler};
    for (BoundBuffer* const input : inputs) {
        *input = input == &arguments.mask && run.mask
                     ? run.GetMaskBitmap()->RetainHardwareBuffer(device, queue, prolongation.slots[2])
                     : BoundBuffer{device.GetIdentityBuffer()};
        if (!retained(*input))
            return std::nullopt;
    }
    arguments.processPixels = device.GetIdentityBuffer();
    if (!retained({arguments.processPixels}))
        return std::nullopt;
    return arguments;
}

/// A kernel that is still being built is not, unless the thread waits for its kernels.
bool IsBuilt(HardwareKernelDescriptor const& descriptor, HardwareDevice& device, bool const* abort)
{
    if (!IsKernelPendingCompilation(descriptor, device, abort))
        return true;
    if (!WaitsForKernels())
        return false;
    WaitForKernelBuilds();
    return !IsKernelBroken(descriptor, device);
}

bool RunKernel(ProcessRun const& run, OperationKernel const& kernel, Device const& device)
{
    // Whatever can be refused without a transfer comes first; a kernel that is still being built is one.
    auto const descriptor = DescribeKernel(run, kernel, device->GetKernelLanguage());
    if (!descriptor || IsKernelBroken(*descriptor, *device) || !IsBuilt(*descriptor, *device, run.abort))
        return false;

    auto const guard = device->GetRetainHardwareBufferSemaphoreGuard();
    if (!SyncHardwareCaches(run, device))
        return false;
    // The kernel may end after this returns; the execution's reference keeps its buffers until then.
    auto const prolongation = Kernel::MakeCounted<Prolongation>();
    auto arguments = RetainBuffers(run, kernel, *device, *prolongation);
    if (!arguments)
        return false;
    auto const parameters = PackKernelParameters(run, kernel);
    if (parameters.size() > MaxKernelParameters)
        return false;
    arguments->parameters = parameters;
    if (!ExecuteKernel(*device, *descriptor, *arguments, prolongation))
        return false;
    run.destination.InvalidateHostCache(run.rect);
    return true;
}

} // namespace

bool ProcessHardware(ProcessRun const& run)
{
    if (!ShouldExecuteKernel(run.rect))
        return false;
    auto const kernel = run.operation.GetKernel(run);
    if (!kernel || (!run.source && kernel->sourcePixel.empty()))
        return false;
    Device device = run.destination.GetHardwareDevice();
    if (!device)
        device = Hardware::GetDevice();
    return device && RunKernel(run, *kernel, device);
}

} // namespace Raster
