/*
 * Picks the pixels that a processing step reads. ProcessEntrySource first tries a mipmap level,
 * then loads a delayed source if the request lets it, and last hands over the source itself. True
 * means that the step has been called once; on false it has not been called.
 */
#include "raster/pipeline/driver/SourceRoute.h"

#include <cmath>

namespace Raster {
namespace {

/// The most detailed ready level from `first` on; 0 without one.
int FindReadyLevel(DynamicBitmap const& source, int first)
{
    for (auto const& [level, listener] : source.GetMipmapListeners()) {
        if (level >= first && listener.ready)
            return level;
    }
    return 0;
}

bool ProcessFromMipmap(DynamicBitmap const& source, int level, ProcessRequest const& request, SourceStep const& step)
{
    if (source.IsMipmapOnly()) {
        level = FindReadyLevel(source, std::max(level, 1));
        if (request.mipmapOnlyNotice)
            *request.mipmapOnlyNotice = true;
    }
    if (level == 0)
        return false;

    MipmapMode const mode = source.GetMipmapMode();
    if (mode == MipmapMode::OnDemand || mode == MipmapMode::Transient)
        source.UpdateMipmaps(level, request.abort);
    auto const pixels = source.GetMipmap(level);
    // Checked after the update as well, since the step may only read a level that is ready now.
    // Any result but the level itself, 0 included, declines.
    if (!pixels || FindReadyLevel(source, level) != level)
        return false;
    step(*pixels, std::ldexp(1.0, -level));
    return true;
}

} // namespace

bool ProcessEntrySource(DynamicBitmap const& source, int preferredLevel, ProcessRequest const& request,
                        SourceStep const& step)
{
    if (ProcessFromMipmap(source, preferredLevel, request, step))
        return true;

    if (source.IsPendingDelayLoad() && !request.skipPendingSource) {
        source.ForceDelayLoad(request.abort);
        if (Kernel::IsAborted(request.abort))
            return false;
        // The load can show that the source has only mipmaps, so the level route gets a second
        // try.
        if (source.IsMipmapOnly())
            return ProcessFromMipmap(source, preferredLevel, request, step);
    }
    if (source.IsPendingDelayLoad() || source.IsMipmapOnly())
        return false;
    step(source, 1);
    return true;
}

} // namespace Raster
