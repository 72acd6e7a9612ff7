#include "raster/pipeline/driver/ProcessHardware.h"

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
    return sync(&run.destination, &run.rect) && sync(run.source, nullptr) && sync(run.GetMaskBitmap(), nullptr);
}

/// Nothing when a buffer cannot be had.
std::optional<KernelArguments> RetainBuffers(ProcessRun const& run, OperationKernel const& kernel,
                                             HardwareDevice& device)
{
    BoundBuffer const unused{device.GetIdentityBuffer()};
    KernelArguments arguments{.destination = run.destination.RetainHardwareBuffer(device),
                              .mask = run.mask ? run.GetMaskBitmap()->RetainHardwareBuffer(device) : unused,
                              .secondaryMask = unused,
                              .sampler = unused,
                              .processPixels = unused.buffer,
                              .rect = run.rect,
                              .fillByte = kernel.fillByte};
    if (run.source) {
        arguments.source = run.source->RetainHardwareBuffer(device);
    } else {
        arguments.source = {SmallHardwareBuffer(device, run.destination.GetFormatInfo(), kernel.sourcePixel),
                            run.destination.GetWidth(), run.destination.GetHeight()};
    }
    bool const complete =
        arguments.source.buffer && arguments.destination.buffer && arguments.mask.buffer && unused.buffer;
    return complete ? std::optional(arguments) : std::nullopt;
}

bool RunKernel(ProcessRun const& run, OperationKernel const& kernel, Device const& device)
{
    // Whatever can be refused without a transfer comes first.
    auto const descriptor = DescribeKernel(run, kernel, device->GetKernelLanguage());
    auto const parameters = PackKernelParameters(run, kernel);
    if (!descriptor || parameters.size() > MaxKernelParameters || IsKernelBroken(*descriptor, *device))
        return false;

    auto const guard = device->GetRetainHardwareBufferSemaphoreGuard();
    if (!SyncHardwareCaches(run, device))
        return false;
    auto arguments = RetainBuffers(run, kernel, *device);
    if (!arguments || run.IsAborted())
        return false;
    arguments->parameters = parameters;
    if (!ExecuteKernel(*device, *descriptor, *arguments))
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
