#pragma once

#include "raster/pipeline/Operation.h"

namespace Raster {

/// A copy from any colour format into any format. Between equal formats it is a plain Copy.
class CORVANE_API ConvertingCopy : public PointOperation
{
public:
    bool Accepts(Format source, Format destination) const override;
    std::optional<OperationKernel> GetKernel(ProcessRun const&) const override { return OperationKernel(); }
    bool IsPlainCopy(ProcessRun const& run) const override;
    void ProcessSpan(ProcessRun const& run, ConstPixelSpan const& in, PixelSpan const& out, int count) const override;
};

} // namespace Raster
