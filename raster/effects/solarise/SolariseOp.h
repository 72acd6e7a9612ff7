#pragma once

#include "raster/pipeline/Operation.h"

namespace Raster {

/// Mirrors every colour value above the middle of its range, and keeps alpha. Floats are not clamped.
class CORVANE_API SolariseOp : public PointOperation
{
public:
    void ProcessSpan(ProcessRun const& run, ConstPixelSpan const& in, PixelSpan const& out, int count) const override;
    std::optional<OperationKernel> GetKernel(ProcessRun const& run) const override;
    int GetUnchangedChannels(ProcessRun const& run) const override;
};

} // namespace Raster
