#pragma once

#include "platform/raster/DynamicBitmap.h"
#include "platform/raster/ICCManager.h"

namespace Raster {

/// A new bitmap that shows the source, whose RGB is in `profile`, in a document's format and profiles. Where neither
/// differs it shares the source's tiles. Throws for an alpha-only source, a bad profile or pixels that cannot be
/// loaded.
CORVANE_API Kernel::Counted<DynamicBitmap> ConvertFormatOrProfile(DynamicBitmap const& source,
                                                                  ICCProfile const& profile, Format format,
                                                                  ICCManager::ICCProfileSet const& profiles);

} // namespace Raster
