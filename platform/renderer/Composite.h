#pragma once

#include "platform/raster/Format.h"

#include <cstddef>

namespace Renderer {

/// Lays `count` source pixels over the destination's, each as far as its coverage says. Both are in the same format,
/// laid out as in a buffer; `sourceStep` is 1, or 0 to use one pixel throughout. A pixel that hides what lies below it,
/// or has nothing below it, arrives bit for bit.
void CompositeOver(Raster::FormatInfo const& format, std::byte const* source, int sourceStep,
                   std::uint8_t const* coverage, std::byte* destination, int count);

} // namespace Renderer
