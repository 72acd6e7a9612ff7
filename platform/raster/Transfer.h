#pragma once

#include "platform/raster/DynamicBitmap.h"
#include "platform/raster/DynamicBuffer.h"

/// Whole images into and out of tiles, for hosts that read and write files.
namespace Raster {

CORVANE_API Kernel::Counted<DynamicBitmap> ToBitmap(DynamicBuffer const& buffer);
/// Throws when the pixels cannot be loaded.
CORVANE_API DynamicBuffer ToBuffer(DynamicBitmap const& bitmap);

} // namespace Raster
