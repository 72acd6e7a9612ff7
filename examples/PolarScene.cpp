/*
 * Shows the two polar conversions on one picture. The first is undone before the second runs, so
 * each starts from the landscape and they do not form a round trip.
 */
#include "examples/Picture.h"
#include "raster/effects/polar/RasterPolarToRectangularCommand.h"
#include "raster/effects/polar/RasterRectangularToPolarCommand.h"

namespace {

void Play(std::filesystem::path const& outputFolder)
{
    Picture const picture(outputFolder);
    picture.ShowEffect("polar-to-rectangular", Kernel::MakeCounted<Commands::RasterPolarToRectangularCommand>());
    picture.ShowEffect("rectangular-to-polar", Kernel::MakeCounted<Commands::RasterRectangularToPolarCommand>());
}

Scene const scene(40, "Polar coordinates", Play);

} // namespace
