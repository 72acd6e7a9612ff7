#include "raster/effects/polar/RasterPolarCommand.h"

#include "raster/effects/ApplyRasterEffect.h"
#include "raster/effects/SelectionMask.h"

namespace Commands {
namespace {

/// Only the spread's size counts, not where its box starts.
Raster::PolarParams GetPolarParams(SpreadNode const& spread, MutableRasterInterface const& layer)
{
    auto const box = spread.GetBaseBox();
    auto const toRaster = layer.GetDomainToRasterTransform();
    return {.first = InverseAffineParams(toRaster),
            .origin = {0, 0},
            .centre = {0.5 * box.Width(), 0.5 * box.Height()},
            .size = {box.Width(), box.Height()},
            .last = toRaster};
}

} // namespace

Raster::PixelRect RasterPolarCommand::DoEffect(Kernel::NonCounted<MutableRasterInterface> layer)
{
    auto const controller = GetDocumentController();
    auto const spread = controller->GetCurrentSpread();
    auto const rect = layer->GetRasterBoundingBox();
    if (!spread || rect.IsEmpty())
        return {};

    // Only the pixels that the mask can reach are made, though from anywhere in the layer.
    auto const selected = GetMaskedLayerRect(*controller, *layer);
    Raster::ProcessRequest request{.rect = &selected, .progress = Progress, .progressData = GetProgressData()};
    ApplyRasterEffect(*CreateOperation(GetPolarParams(*spread, *layer)), *controller, GetSnapshot(), *layer, request);
    // The layer is asked, because a run from a mipmap level succeeds without loading the source.
    return layer->GetBitmap()->IsPendingDelayLoad() ? Raster::PixelRect{} : rect;
}

} // namespace Commands
