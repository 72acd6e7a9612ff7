#pragma once

#include "platform/kernel/Affine.h"
#include "platform/raster/KernelLanguage.h"

#include <vector>

namespace Raster {

/// The ReadMask that is 1 everywhere.
char const* GetIdentityMaskFragment();

/// The ReadMask of a selection, whose depth is left to the traits. Null when the language has no text.
char const* GetBitmapMaskFragment(HardwareKernelLanguage language);
/// The floats that it reads, given the way from the destination's pixels to the mask's.
std::vector<float> GetBitmapMaskParams(AffineTransform::Params const& transform);

} // namespace Raster
