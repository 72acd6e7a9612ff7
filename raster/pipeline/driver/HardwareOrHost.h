#pragma once

#include "raster/pipeline/driver/ProcessContext.h"

namespace Raster {

/// Completes the run from the request, and does it on the device or else on the CPU, keeping the two sides' copies of
/// the pixels in step. Throws FormatException, before it writes, for a source or a mask of the wrong format.
CORVANE_API void ProcessHardwareOrHost(ProcessRun run, ProcessRequest& request);

} // namespace Raster
