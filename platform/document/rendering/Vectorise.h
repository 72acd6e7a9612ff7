#pragma once

#include "platform/document/GroupNode.h"
#include "platform/raster/DynamicBitmap.h"

/// Traces an sRGB bitmap, each pixel one unit. The group has a filled shape, with the given name, for each of the
/// bitmap's main colours; the shapes abut and keep within a pixel of the colours' edges. Throws for an alpha-only
/// bitmap.
CORVANE_API Kernel::Counted<GroupNode> VectoriseBitmap(Raster::DynamicBitmap const& bitmap, Kernel::String const& name);
