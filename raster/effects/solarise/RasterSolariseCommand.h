/*
 * Declares a repeatable command without settings: Clone makes a fresh object and copies nothing,
 * so a field added here would have to be carried over there. DoEffect takes its rectangle from the
 * GetEffectArea override.
 */
#pragma once

#include "platform/stock/RasterCommand.h"

namespace Commands {

/// Solarises the selected raster layers.
class CORVANE_API RasterSolariseCommand : public RasterCommand
{
    CORVANE_SERIALISABLE(RasterSolariseCommand)

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Solarise"); }
    Kernel::Counted<DocumentCommand> Clone() const override { return Kernel::MakeCounted<RasterSolariseCommand>(); }
    bool CanRepeat() const override { return true; }

protected:
    Raster::PixelRect GetEffectArea(MutableRasterInterface const& layer) const override;
    Raster::PixelRect DoEffect(Kernel::NonCounted<MutableRasterInterface> layer) override;
};

} // namespace Commands
