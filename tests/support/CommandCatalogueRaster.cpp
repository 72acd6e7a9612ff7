/*
 * Gives the entries for the commands that work on raster layers or on the whole canvas. Where a
 * command needs layers, its maker selects raster nodes first and then returns the arguments, which
 * are often none.
 */
#include "platform/document/RasterNode.h"
#include "raster/effects/dither/RasterWebSafeDitherCommand.h"
#include "raster/effects/flatten/FlattenCommand.h"
#include "raster/effects/flipcanvas/FlipCanvasCommand.h"
#include "raster/effects/inflate/InflateUntrustedRasterNodesCommand.h"
#include "raster/effects/pluginfilter/RasterPluginFilterCommand.h"
#include "raster/effects/polar/RasterPolarToRectangularCommand.h"
#include "raster/effects/polar/RasterRectangularToPolarCommand.h"
#include "raster/effects/solarise/RasterSolariseCommand.h"
#include "tests/support/CommandCatalogueFamilies.h"
#include "tests/support/ShiftPlugin.h"

namespace Testing {

Makers RasterMakers()
{
    using namespace Commands;
    // Shared by the commands without arguments. The empty tuple makes Maker call the default
    // constructor, and the selection is the one thing that varies.
    auto const onLayers = [](Chooser& c) {
        c.Select<RasterNode>();
        return std::tuple{};
    };
    // Flattening and flipping select nothing here, so they meet whatever selection the step before
    // has left.
    return {
        Maker<FlattenCommand>([](Chooser&) { return std::tuple{}; }),
        Maker<FlipCanvasCommand>([](Chooser& c) { return std::tuple{c.Flag()}; }),
        Maker<InflateUntrustedRasterNodesCommand>([](Chooser& c) { return std::tuple{c.Select<RasterNode>()}; }),
        Maker<RasterPluginFilterCommand>([](Chooser& c) {
            c.Select<RasterNode>();
            return std::tuple{MakeCounted<ShiftPlugin>()};
        }),
        Maker<RasterPolarToRectangularCommand>(onLayers),
        Maker<RasterRectangularToPolarCommand>(onLayers),
        Maker<RasterSolariseCommand>(onLayers),
        Maker<RasterWebSafeDitherCommand>(onLayers),
    };
}

} // namespace Testing
