#pragma once

#include "platform/raster/DynamicBitmap.h"

namespace Raster {

/// Replaces every pixel of the destination by a result from elsewhere, converting its format and cropping it at the top
/// left. False, with no pixel written, when either is alpha-only or cannot be read, or the source is too small.
CORVANE_API bool CopyBackFormatDispatch(DynamicBitmap const& source, DynamicBitmap& destination);

} // namespace Raster
