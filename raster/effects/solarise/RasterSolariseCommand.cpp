#include "raster/effects/solarise/RasterSolariseCommand.h"

#include "raster/effects/ApplyRasterEffect.h"
#include "raster/effects/SelectionMask.h"
#include "raster/effects/solarise/SolariseOp.h"

namespace Commands {

Raster::PixelRect RasterSolariseCommand::DoEffect(Kernel::NonCounted<MutableRasterInterface> layer)
{
    auto const controller = GetDocumentController();
    auto const rect = GetSelectedLayerRect(*controller, *layer);
    Raster::ProcessRequest request{&rect};
    ApplyRasterEffect(Raster::SolariseOp(), *controller, GetSnapshot(), *layer, request);
    return GetSnapshot().IsPendingDelayLoad() ? Raster::PixelRect{} : rect;
}

} // namespace Commands
