#pragma once

#include "platform/raster/DynamicBuffer.h"
#include "raster/pipeline/Operation.h"
#include "raster/pipeline/driver/ProcessContext.h"

/// The ways into the pipeline. Those that write a bitmap load it first, and afterwards tell its mipmap listeners of the
/// whole request, even when a source that could not be read left the pixels alone.
namespace Raster {

/// From a bitmap, or one of its mipmap levels, on the context's channels and through the mask if there is one.
CORVANE_API void ProcessEntry(Operation const& operation, DynamicBitmap& destination, DynamicBitmap const& source,
                              ProcessContext& context, BitmapMaskArgs const* mask = nullptr);

/// From a buffer: destination pixel p takes buffer pixel p + translation.
CORVANE_API void ProcessEntry(Operation const& operation, DynamicBitmap& destination, DynamicBuffer const& source,
                              ProcessRequest& request, Kernel::PointT<double> translation);

/// For an operation that makes its own pixels.
CORVANE_API void ProcessEntry(Operation const& operation, DynamicBitmap& destination, ProcessRequest& request);

/// Fills a whole buffer: its pixel p takes source pixel p + translation. False when the source cannot be read.
CORVANE_API bool ProcessIntoBuffer(Operation const& operation, DynamicBuffer& destination, DynamicBitmap const& source,
                                   Kernel::PointT<double> translation);

/// Commits finished work without copying a pixel: the destination takes over, whole, every tile that the request
/// touches. A source of another size commits nothing.
CORVANE_API void ShareTilesFormatDispatch(DynamicBitmap& destination, DynamicBitmap const& source,
                                          ProcessRequest const& request = {});

/// Makes every sample of the bitmap full, whatever the request's rectangle, at the cost of a single tile.
CORVANE_API void ResetBitmapRegion(DynamicBitmap& bitmap, ProcessRequest const& request);

} // namespace Raster
