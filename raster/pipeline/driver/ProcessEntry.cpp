/*
 * Leads each kind of request into the pipeline. Writes to a bitmap go through WriteBitmap, which
 * loads the destination, runs the given work and then invalidates the mipmaps. Bitmap sources also
 * go through ProcessEntrySource, which hands the pixels to use and their scale to a step callback;
 * the step starts the run or shares the tiles.
 */
#include "raster/pipeline/driver/ProcessEntry.h"

#include "raster/pipeline/driver/HardwareOrHost.h"
#include "raster/pipeline/driver/SourceRoute.h"

namespace Raster {
namespace {

/// What every write into a bitmap needs before and after.
void WriteBitmap(DynamicBitmap& destination, ProcessRequest const& request, std::function<void()> const& write)
{
    destination.ForceDelayLoad(request.abort);
    // An abort during the load leaves before anything is written, and the mipmaps are not
    // invalidated either.
    if (Kernel::IsAborted(request.abort))
        return;
    // A load that succeeded later would replace what was written.
    if (!destination.IsPendingDelayLoad()) {
        destination.KeepTiles(request.GetRect(destination)); // here, since the jobs write from other threads
        write();
    }
    destination.InvalidateMipmaps(request.GetRect(destination), request.abort);
}

void ProcessByChannelMask(ProcessRun run, ProcessContext& context)
{
    // The run is a copy, so the context's channels can be put into it here.
    run.channelMask = context.channelMask;
    ProcessHardwareOrHost(run, context);
    // The assignment copies just the ProcessRequest part of the context, including the processed
    // flag that the run may have set.
    if (run.WritesAllChannels() && context.outputCopy)
        *context.outputCopy = context;
}

void ShareTiles(DynamicBitmap& destination, DynamicBitmap const& source, PixelRect const& rect)
{
    // Tiles are exchanged at the same place in both bitmaps, without shifting or cropping, so the
    // bounds must match.
    if (source.GetBounds() != destination.GetBounds())
        return;
    source.SyncHostCache();
    // Whole tiles change hands, so the area that TakeOverTiles returns is invalidated rather than
    // the requested rectangle.
    destination.InvalidateHardwareCache(destination.TakeOverTiles(source, rect));
}

template <class Sample>
Kernel::Counted<TileStorage> CreateFullTile(Sample)
{
    // The unnamed parameter serves only to deduce the sample type; its value is not used.
    std::vector<Sample> const samples(TileBytes / sizeof(Sample), FullValue<Sample>);
    return Kernel::MakeCounted<TileStorage>(std::as_bytes(std::span(samples)).data());
}

} // namespace

void ProcessEntry(Operation const& operation, DynamicBitmap& destination, DynamicBitmap const& source,
                  ProcessContext& context, BitmapMaskArgs const* mask)
{
    auto const step = [&](DynamicBitmap const& pixels, double scale) {
        ProcessByChannelMask({operation, destination, &pixels, {.scale = scale}, mask}, context);
    };
    WriteBitmap(destination, context,
                [&] { ProcessEntrySource(source, operation.ChooseMipmapLevel(source), context, step); });
}

void ProcessEntry(Operation const& operation, DynamicBitmap& destination, DynamicBuffer const& source,
                  ProcessRequest& request, Kernel::PointT<double> translation)
{
    WriteBitmap(destination, request, [&] {
        ProcessHardwareOrHost({operation, destination, &source, {translation}}, request);
    });
}

void ProcessEntry(Operation const& operation, DynamicBitmap& destination, ProcessRequest& request)
{
    WriteBitmap(destination, request, [&] { ProcessHardwareOrHost({operation, destination}, request); });
}

bool ProcessIntoBuffer(Operation const& operation, DynamicBuffer& destination, DynamicBitmap const& source,
                       Kernel::PointT<double> translation)
{
    // A fresh request stands for the whole buffer, with no abort or progress. WriteBitmap is not
    // involved, as it takes only bitmaps.
    ProcessRequest request;
    auto const step = [&](DynamicBitmap const& pixels, double scale) {
        ProcessHardwareOrHost({operation, destination, &pixels, {translation, scale}}, request);
    };
    return ProcessEntrySource(source, operation.ChooseMipmapLevel(source), request, step);
}

void ShareTilesFormatDispatch(DynamicBitmap& destination, DynamicBitmap const& source, ProcessRequest const& request)
{
    source.RequireFormat(destination.GetFormat());
    // The scale goes unused, because tiles are taken as they are and cannot be resampled.
    auto const step = [&](DynamicBitmap const& pixels, double) {
        ShareTiles(destination, pixels, request.GetRect(destination));
    };
    WriteBitmap(destination, request, [&] { ProcessEntrySource(source, 0, request, step); });
}

void ResetBitmapRegion(DynamicBitmap& bitmap, ProcessRequest const& request)
{
    WriteBitmap(bitmap, request, [&] {
        auto const full = VisitSampleType(bitmap.GetFormatInfo(), [](auto zero) { return CreateFullTile(zero); });
        for (Tile& tile : bitmap.GetTiles())
            tile.SetStorage(full);
        // Covers all the bounds, since the loop has replaced the storage of each tile, also
        // outside the request's rectangle.
        bitmap.InvalidateHardwareCache(bitmap.GetBounds());
    });
}

} // namespace Raster
