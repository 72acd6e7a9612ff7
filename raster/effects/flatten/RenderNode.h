#pragma once

#include "platform/document/rendering/DynamicNodeRenderingEngine.h"
#include "raster/pipeline/driver/ProcessContext.h"

namespace Raster {

/// There is no drawing without colour.
constexpr bool CanFlattenTo(Format format)
{
    return !GetFormatInfo(format).IsAlphaOnly();
}

/// Gives each pixel of the request the engine's pixel at that position. The bitmap must have the engine's format; one
/// that cannot be flattened to is left alone.
CORVANE_API void FlattenFormatDispatch(DynamicNodeRenderingEngine const& engine, DynamicBitmap& bitmap,
                                       ProcessRequest& request);

} // namespace Raster
