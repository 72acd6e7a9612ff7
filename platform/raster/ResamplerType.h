#pragma once

namespace Raster {

/// How a bitmap is read between its pixels.
enum class ResamplerType
{
    NearestNeighbour = 0,
    Bilinear = 1, ///< When shrinking, averaged over all that a pixel covers.
};

} // namespace Raster
