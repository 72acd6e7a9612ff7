#include "platform/document/RasterNode.h"
#include "raster/effects/polar/RasterPolarToRectangularCommand.h"
#include "raster/effects/polar/RasterRectangularToPolarCommand.h"
#include "raster/effects/solarise/RasterSolariseCommand.h"
#include "raster/effects/websafe-dither/RasterWebSafeDitherCommand.h"
#include "tests/support/CommandCatalogueFamilies.h"

namespace Testing {

Makers RasterMakers()
{
    using namespace Commands;
    auto const onLayers = [](Chooser& c) {
        c.Select<RasterNode>();
        return std::tuple{};
    };
    return {
        Maker<RasterPolarToRectangularCommand>(onLayers),
        Maker<RasterRectangularToPolarCommand>(onLayers),
        Maker<RasterSolariseCommand>(onLayers),
        Maker<RasterWebSafeDitherCommand>(onLayers),
    };
}

} // namespace Testing
