#pragma once

#include "raster/pipeline/ProcessRun.h"

namespace Raster {

/// Does the run as one kernel. True when it has, and the host's copy of the rectangle is marked stale. False declines,
/// for whatever reason, with nothing written.
CORVANE_API bool ProcessHardware(ProcessRun const& run);

} // namespace Raster
