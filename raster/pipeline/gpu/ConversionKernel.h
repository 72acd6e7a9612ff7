#pragma once

#include "platform/raster/Format.h"
#include "platform/raster/KernelLanguage.h"

namespace Raster {

/// Convert between two different formats, by way of four floats. Composed once for each pair and language; null when
/// the language has no text, or the source no colour.
char const* GetConversionFragment(Format source, Format destination, HardwareKernelLanguage language);

} // namespace Raster
