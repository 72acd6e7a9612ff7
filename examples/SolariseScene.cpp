/*
 * Solarises the landscape twice, first whole and then with the soft disc selected; the undo in
 * ShowEffect gives both runs the same starting pixels.
 */
#include "examples/Picture.h"
#include "raster/effects/solarise/RasterSolariseCommand.h"

namespace {

void Play(std::filesystem::path const& outputFolder)
{
    Picture const picture(outputFolder);
    picture.ShowEffect("solarise", Kernel::MakeCounted<Commands::RasterSolariseCommand>());
    picture.SelectDisc();
    picture.ShowEffect("solarise-selection", Kernel::MakeCounted<Commands::RasterSolariseCommand>());
}

Scene const scene(150, "Solarise", Play);

} // namespace
