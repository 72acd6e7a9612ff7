/*
 * Runs one operation over a clipped rectangle, first through a device kernel and, if that
 * declines, through the operation's own CPU code. The request supplies the rectangle, abort flag
 * and progress callback, and its processed flag is set in return. CPU work is preceded by a sync
 * of the host copies and followed by an invalidation of the device's copy of the rectangle.
 */
#include "raster/pipeline/driver/HardwareOrHost.h"

#include "platform/raster/Hardware.h"
#include "raster/pipeline/Operation.h"
#include "raster/pipeline/driver/ProcessHardware.h"

namespace Raster {
namespace {

void CheckFormats(ProcessRun const& run)
{
    if (run.source && !run.operation.Accepts(run.source->GetFormat(), run.destination.GetFormat()))
        throw FormatException("The operation cannot turn the source's pixel format into the destination's");
    // Dereferences the binding unchecked, so the caller must already have ruled out a mask without
    // a bitmap.
    if (run.mask)
        run.mask->binding->bitmap->RequireFormat(run.destination.GetFormatInfo().maskFormat);
}

/// False when the run is aborted on the way.
bool SyncHostCaches(ProcessRun const& run)
{
    auto const sync = [&](DynamicBase const* image, PixelRect const* rect) {
        if (image)
            image->SyncHostCache(rect, run.abort);
        return !run.IsAborted();
    };
    return sync(run.source, nullptr) && sync(&run.destination, &run.rect) && sync(run.GetMaskBitmap(), nullptr);
}

/// However the work ends, pixels may have been written.
void ProcessOnHost(ProcessRun const& run)
{
    try {
        run.operation.ProcessOnHost(run);
    } catch (...) {
        run.destination.InvalidateHardwareCache(run.rect);
        throw;
    }
    run.destination.InvalidateHardwareCache(run.rect);
}

} // namespace

void ProcessHardwareOrHost(ProcessRun run, ProcessRequest& request)
{
    if (run.mask && !(run.mask->binding && run.mask->binding->bitmap))
        return;
    CheckFormats(run);

    IntersectRect(request.GetRect(run.destination), run.rect, run.destination.GetBounds());
    run.abort = request.abort;
    run.progress = request.progress;
    run.progressData = request.progressData;
    if (run.rect.IsEmpty())
        return;

    bool const triesHardware = run.operation.TriesHardware();
    if (triesHardware && ProcessHardware(run)) {
        request.processed = true;
        return;
    }
    // An abort can also make ProcessHardware return false; leaving here keeps it from counting as
    // a failed kernel.
    if (run.IsAborted())
        return;
    if (triesHardware)
        Hardware::IncrementFailedKernels(run.destination.GetHardwareDevice().get());
    // Set before the sync, so a run aborted during it still counts as processed.
    request.processed = true;
    if (SyncHostCaches(run))
        ProcessOnHost(run);
}

} // namespace Raster
