#pragma once

#include "raster/pipeline/driver/ProcessContext.h"

#include <functional>

namespace Raster {

/// The work on the pixels that were chosen: the source itself with scale 1, or its level L with scale 1 / 2^L.
using SourceStep = std::function<void(DynamicBitmap const& pixels, double scale)>;

/// Runs the step on a mipmap level where the source is mipmap-only or the preferred level is up to date, and otherwise
/// on the source itself, loading it first. False when neither can be had.
bool ProcessEntrySource(DynamicBitmap const& source, int preferredLevel, ProcessRequest const& request,
                        SourceStep const& step);

} // namespace Raster
