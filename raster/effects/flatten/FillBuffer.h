#pragma once

#include "platform/raster/DynamicBuffer.h"
#include "platform/raster/DynamicPixel.h"

namespace Raster {

/// Sets every pixel to the value, converted to the buffer's format. The result may lie on a device.
CORVANE_API void FillBufferFormatDispatch(DynamicBuffer& buffer, DynamicPixel const& value);

} // namespace Raster
