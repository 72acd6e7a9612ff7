#pragma once

#include "raster/effects/polar/PolarOp.h"
#include "raster/effects/polar/RasterPolarCommand.h"

namespace Commands {

/// Unrolls the selected raster layers: each column becomes an angle, and each row a distance from the centre.
class CORVANE_API RasterPolarToRectangularCommand : public RasterPolarCommand
{
    CORVANE_SERIALISABLE(RasterPolarToRectangularCommand)

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Polar To Rectangular"); }
    Kernel::Counted<DocumentCommand> Clone() const override
    {
        return Kernel::MakeCounted<RasterPolarToRectangularCommand>();
    }

protected:
    std::unique_ptr<Raster::Operation> CreateOperation(Raster::PolarParams const& params) const override
    {
        return std::make_unique<Raster::PolarOp<Raster::PolarToRectangularTransform>>(params);
    }
};

} // namespace Commands
