#pragma once

#include "raster/pipeline/ProcessRun.h"

namespace Raster {

/// What the caller of an effect asks for, and what it learns. As it stands it asks for the whole destination.
struct ProcessRequest
{
    PixelRect const* rect = nullptr; ///< In destination pixels; it may be inverted or reach outside.
    bool const* abort = nullptr;
    ProgressFunction progress = nullptr;
    void* progressData = nullptr;
    bool processed = false;           ///< Set, and never cleared, when a run starts on at least one pixel.
    bool skipPendingSource = false;   ///< Do nothing rather than wait for the source's delayed load.
    bool* mipmapOnlyNotice = nullptr; ///< Set when the source turns out to be mipmap-only.

    PixelRect GetRect(DynamicBase const& destination) const { return rect ? *rect : destination.GetBounds(); }
};

/// A request on its way through the routes that choose channels.
struct ProcessContext : ProcessRequest
{
    int channelMask = AllChannels;
    ProcessRequest* outputCopy = nullptr; ///< Receives the request's fields, but only after a run on all channels.
};

} // namespace Raster
