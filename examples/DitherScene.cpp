/*
 * Dithers the drawn landscape twice, first whole and then with the disc selected; ShowEffect
 * undoes the first run, so both start from the same pixels.
 */
#include "examples/Picture.h"
#include "raster/effects/dither/RasterWebSafeDitherCommand.h"

namespace {

void Play(std::filesystem::path const& outputFolder)
{
    Picture const picture(outputFolder);
    picture.ShowEffect("dither", Kernel::MakeCounted<Commands::RasterWebSafeDitherCommand>());
    picture.SelectDisc();
    picture.ShowEffect("dither-selection", Kernel::MakeCounted<Commands::RasterWebSafeDitherCommand>());
}

Scene const scene(50, "Web-safe dither", Play);

} // namespace
