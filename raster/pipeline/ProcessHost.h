#pragma once

#include "raster/pipeline/ProcessRun.h"

namespace Raster {

/// Does a run on the CPU, one job per cell of the operation's grid, and returns when all have ended.
///
/// A single job runs on the caller's thread and reports progress by rows, never reaching 1. Several report as each ends
/// or is skipped after an abort, and only when the run has progress data.
CORVANE_API void ProcessHost(ProcessRun const& run);

} // namespace Raster
