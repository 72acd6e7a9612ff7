#pragma once

#include "platform/raster/DynamicBitmap.h"

namespace Raster {

/// The pixels of a level that a rectangle inside the full-size bitmap contributes to.
PixelRect ReduceRect(PixelRect const& rect, int level);

/// Returns `previous` with the dirty rectangle made anew, or without it a whole new level. Each pixel is the mean of
/// its block, colour being weighted by alpha. After an abort the result is incomplete.
Kernel::Counted<DynamicBitmap> UpdateMipmapLevel(DynamicBitmap const& source, int level, DynamicBitmap const* previous,
                                                 PixelRect const& dirty, bool const* abort);

} // namespace Raster
