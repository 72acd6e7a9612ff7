#pragma once

#include "platform/stock/RasterCommand.h"
#include "raster/effects/polar/PolarTransform.h"

namespace Raster {
class Operation;
}

namespace Commands {

/// What the two polar commands share: they remap the selected raster layers around the middle of the current spread.
class CORVANE_API RasterPolarCommand : public RasterCommand
{
public:
    ProgressType GetProgressType() const override { return ProgressType::Fraction; }
    bool CanRepeat() const override { return true; }

protected:
    /// Reports the whole layer as changed, also under a pixel selection.
    Raster::PixelRect DoEffect(Kernel::NonCounted<MutableRasterInterface> layer) override;

    virtual std::unique_ptr<Raster::Operation> CreateOperation(Raster::PolarParams const& params) const = 0;
};

} // namespace Commands
