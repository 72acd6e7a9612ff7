/*
 * Runs an operation into a copy of the layer's affected area, and then hands the copy's tiles to
 * the layer.
 */
#include "raster/effects/ApplyRasterEffect.h"

#include "raster/effects/SelectionMask.h"
#include "raster/pipeline/driver/ProcessEntry.h"

namespace Commands {

void ApplyRasterEffect(Raster::Operation const& operation, DocumentController& controller,
                       Raster::DynamicBitmap const& source, MutableRasterInterface& layer,
                       Raster::ProcessRequest& request)
{
    auto const rect = request.GetRect(*layer.GetBitmap());
    auto const result = layer.GetBitmap()->CloneArea(rect);
    Raster::ProcessContext context{request, controller.MergeChannelMask(&layer), &request};
    // Built before the lock is released, because it reads the document's selection and the layer's
    // transform; the run then uses only what the mask holds.
    SelectionMask const mask(controller, layer);

    DomainWriterUnlockSession unlock(&controller);
    ProcessEntry(operation, *result, source, context, mask.GetArgs());
    unlock.Acquire();

    ShareTilesFormatDispatch(*layer.GetMutableBitmap(), *result, {&rect});
}

} // namespace Commands
