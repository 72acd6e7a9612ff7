#pragma once

#include "platform/kernel/Abortable.h"
#include "platform/raster/DynamicBitmap.h"

namespace Raster {

class Operation;

/// Told the fraction done. It must take calls from several threads at once, and out of order.
using ProgressFunction = void (*)(float fraction, void* data);

/// A selection laid over the destination.
struct BitmapMaskBinding
{
    Kernel::Counted<DynamicBitmap const> bitmap; ///< One channel, of the destination's depth.
    AffineTransform::Params transform;           ///< From the destination's pixels to the mask's.
};

/// Makes a run a masked one. Without a binding nothing is selected.
struct BitmapMaskArgs
{
    BitmapMaskBinding const* binding = nullptr;
};

/// Where a destination position lies in the source: first translated, then scaled into a mipmap level.
struct SourceTransform
{
    Kernel::PointT<double> translation;
    double scale = 1; ///< A power of two, so that multiplying it out changes no result.

    AffineTransform::Params ToMatrix() const
    {
        return {scale, 0, translation.x * scale, 0, scale, translation.y * scale};
    }
};

/// One pass of an operation over one rectangle, as the driver hands it to the device or to the tile jobs.
struct ProcessRun
{
    Operation const& operation;
    DynamicBase& destination;
    DynamicBase const* source = nullptr; ///< Null when the operation makes its own pixels.
    SourceTransform transform;
    BitmapMaskArgs const* mask = nullptr; ///< Only for a bitmap as destination, like the channel mask.
    int channelMask = AllChannels;

    // The driver fills these from the request.
    PixelRect rect; ///< Inside the destination, and not empty.
    bool const* abort = nullptr;
    ProgressFunction progress = nullptr;
    void* progressData = nullptr;

    bool IsAborted() const { return Kernel::IsAborted(abort); }
    DynamicBitmap const* GetMaskBitmap() const { return mask ? mask->binding->bitmap.Get() : nullptr; }
    bool WritesAllChannels() const { return destination.GetFormatInfo().HasAllChannels(channelMask); }
};

} // namespace Raster
