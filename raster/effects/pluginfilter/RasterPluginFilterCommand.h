#pragma once

#include "platform/raster/RasterFilterPlugin.h"
#include "platform/stock/RasterCommand.h"

namespace Commands {

/// Runs one of the host's plug-ins over the selected raster layers. The plug-in is not saved: a loaded command still
/// undoes and redoes, but has no name and cannot be done again.
class CORVANE_API RasterPluginFilterCommand : public RasterCommand
{
    CORVANE_SERIALISABLE(RasterPluginFilterCommand)

    explicit RasterPluginFilterCommand(Kernel::Counted<Raster::RasterFilterPlugin> plugin) : m_plugin(std::move(plugin))
    {}

    Kernel::LocalisedString GetDescription() const override;
    ProgressType GetProgressType() const override { return ProgressType::Fraction; }
    Kernel::Counted<DocumentCommand> Clone() const override;
    bool CanRepeat() const override { return true; }

protected:
    /// The plug-in makes only the pieces that the pixel selection touches.
    Raster::PixelRect GetEffectArea(MutableRasterInterface const& layer) const override;
    Raster::PixelRect DoEffect(Kernel::NonCounted<MutableRasterInterface> layer) override;

private:
    RasterPluginFilterCommand() = default;

    Kernel::Counted<Raster::RasterFilterPlugin> m_plugin;
};

} // namespace Commands
