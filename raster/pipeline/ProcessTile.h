#pragma once

#include "raster/pipeline/ProcessRun.h"

namespace Raster {

enum class RowProgress
{
    Silent,
    Reported,
};

/// Whether the rectangle is exactly one tile of a destination bitmap, and the run leaves nothing of what it holds.
bool ReplacesWholeTile(ProcessRun const& run, PixelRect const& rect);

/// The one row loop: writes a part of the run's rectangle. An abort takes effect before the next row.
void ProcessTile(ProcessRun const& run, PixelRect const& rect, RowProgress progress);

} // namespace Raster
