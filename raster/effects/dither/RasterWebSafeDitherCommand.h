#pragma once

#include "platform/stock/RasterCommand.h"

namespace Commands {

/// Reduces the selected raster layers to the web-safe colours and full transparency, by error diffusion.
class CORVANE_API RasterWebSafeDitherCommand : public RasterCommand
{
    CORVANE_SERIALISABLE(RasterWebSafeDitherCommand)

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Websafe Dither"); }
    Kernel::Counted<DocumentCommand> Clone() const override
    {
        return Kernel::MakeCounted<RasterWebSafeDitherCommand>();
    }
    bool CanRepeat() const override { return true; }

protected:
    /// The box of the pixel selection, which is all that the dither reads and writes.
    Raster::PixelRect GetEffectArea(MutableRasterInterface const& layer) const override;
    Raster::PixelRect DoEffect(Kernel::NonCounted<MutableRasterInterface> layer) override;
};

} // namespace Commands
