#pragma once

#include "platform/raster/PixelSpan.h"

namespace Raster::NormalBlend {

/// Moves each destination pixel toward the source by its mask value, with colour premultiplied. This is not "over":
/// alpha can fall, and a pixel that ends up transparent loses its colour. Only the chosen channels are stored, but both
/// alphas always take part.
void BlendSpan(FormatInfo const& format, ConstPixelSpan const& source, PixelSpan const& destination,
               ConstPixelSpan const& mask, int count, int channelMask);

} // namespace Raster::NormalBlend
