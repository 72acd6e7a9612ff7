#pragma once

#include "platform/raster/Hardware.h"
#include "raster/pipeline/ProcessRun.h"
#include "raster/pipeline/gpu/OperationKernel.h"

namespace Raster {

/// The texts of a run's kernel. Nothing when one of them doesn't exist for the language or the format.
CORVANE_API std::optional<HardwareKernelDescriptor> DescribeKernel(ProcessRun const& run, OperationKernel const& kernel,
                                                                   HardwareKernelLanguage language);

inline constexpr std::size_t MaxKernelParameters = 1024;

/// The floats that those texts read: seven sections, behind a header that says where each begins.
CORVANE_API std::vector<float> PackKernelParameters(ProcessRun const& run, OperationKernel const& kernel);

} // namespace Raster
