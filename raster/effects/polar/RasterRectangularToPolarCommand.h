/*
 * Supplies the shared polar command with its operation: the base class works out the geometry,
 * runs what CreateOperation returns and reports the changed rectangle, so the stage type named
 * here is all that sets the direction of the remapping.
 */
#pragma once

#include "raster/effects/polar/PolarOp.h"
#include "raster/effects/polar/RasterPolarCommand.h"

namespace Commands {

/// Wraps the selected raster layers around the centre, top row innermost.
class CORVANE_API RasterRectangularToPolarCommand : public RasterPolarCommand
{
    CORVANE_SERIALISABLE(RasterRectangularToPolarCommand)

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Rectangular To Polar"); }
    Kernel::Counted<DocumentCommand> Clone() const override
    {
        return Kernel::MakeCounted<RasterRectangularToPolarCommand>();
    }

protected:
    std::unique_ptr<Raster::Operation> CreateOperation(Raster::PolarParams const& params) const override
    {
        return std::make_unique<Raster::PolarOp<Raster::RectangularToPolarTransform>>(params);
    }
};

} // namespace Commands
