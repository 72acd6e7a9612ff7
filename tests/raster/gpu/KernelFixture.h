#pragma once

#include "raster/effects/polar/PolarOp.h"
#include "raster/pipeline/driver/ProcessEntry.h"
#include "tests/support/Device.h"
#include "tests/support/Pixels.h"

namespace Testing {

/// Which of the pipeline's routes a run takes.
struct Route
{
    int channels = Raster::AllChannels;
    Bitmap mask;
    Kernel::Affine maskTransform;
    std::optional<Raster::PixelRect> rect;
};

inline void Process(Raster::Operation const& operation, Bitmap const& destination, Bitmap const& source,
                    Route const& route = {})
{
    Raster::BitmapMaskBinding const binding{route.mask, route.maskTransform};
    Raster::BitmapMaskArgs const mask{&binding};
    Raster::ProcessContext context{{route.rect ? &*route.rect : nullptr}, route.channels};
    ProcessEntry(operation, *destination, *source, context, route.mask ? &mask : nullptr);
}

/// A bitmap of twice the size that can be read only through this level.
inline Bitmap FromLevel(Bitmap const& level)
{
    auto bitmap =
        Kernel::MakeCounted<Raster::DynamicBitmap>(2 * level->GetWidth(), 2 * level->GetHeight(), level->GetFormat());
    bitmap->SetMipmap(1, level);
    bitmap->SetMipmapOnly(true);
    return bitmap;
}

/// Two different matrices, and no two numbers of the stage alike, so that none can stand in for another.
inline Raster::PolarParams const SkewedPolarParams{.first = {0.9, 0.05, 3, -0.04, 1.1, -2},
                                                   .origin = {2, 1},
                                                   .centre = {33, 21},
                                                   .size = {70, 40},
                                                   .last = {1.05, -0.03, -1, 0.02, 0.95, 4}};

} // namespace Testing
