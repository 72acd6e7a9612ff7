#pragma once

#include "platform/document/DocumentController.h"
#include "platform/document/RasterNode.h"
#include "raster/pipeline/Operation.h"
#include "raster/pipeline/driver/ProcessContext.h"

namespace Commands {

/// Runs the operation from the source into the layer, under the document's channel mask and pixel selection.
///
/// The work goes into a clone while the writer lock is released, so the source must be private to the caller. With
/// the lock held again, the layer takes over the clone's tiles: also after an abort, but not after an exception.
CORVANE_API void ApplyRasterEffect(Raster::Operation const& operation, DocumentController& controller,
                                   Raster::DynamicBitmap const& source, MutableRasterInterface& layer,
                                   Raster::ProcessRequest& request);

} // namespace Commands
