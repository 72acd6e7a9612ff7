/*
 * Solarises one layer within the selection. The rectangle from GetEffectArea both limits the
 * operation and is reported as changed, so the two agree.
 */
#include "raster/effects/solarise/RasterSolariseCommand.h"

#include "raster/effects/ApplyRasterEffect.h"
#include "raster/effects/SelectionMask.h"
#include "raster/effects/solarise/SolariseOp.h"

namespace Commands {

Raster::PixelRect RasterSolariseCommand::GetEffectArea(MutableRasterInterface const& layer) const
{
    return GetSelectedLayerRect(*GetDocumentController(), layer);
}

Raster::PixelRect RasterSolariseCommand::DoEffect(Kernel::NonCounted<MutableRasterInterface> layer)
{
    auto const rect = GetEffectArea(*layer);
    // The request holds a pointer to rect, which therefore has to outlive the call below.
    Raster::ProcessRequest request{&rect};
    ApplyRasterEffect(Raster::SolariseOp(), *GetDocumentController(), GetSnapshot(), *layer, request);
    // Nothing is reported as changed if the snapshot is still pending its delayed load after the
    // run.
    return GetSnapshot().IsPendingDelayLoad() ? Raster::PixelRect{} : rect;
}

} // namespace Commands
