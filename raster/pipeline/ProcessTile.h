#pragma once

#include "raster/pipeline/ProcessRun.h"

namespace Raster {

enum class RowProgress
{
    Silent,
    Reported,
};

/// The one row loop: writes a part of the run's rectangle. An abort takes effect before the next row.
void ProcessTile(ProcessRun const& run, PixelRect const& rect, RowProgress progress);

} // namespace Raster
