#pragma once

#include "raster/effects/polar/PolarTransform.h"
#include "raster/pipeline/gpu/ChainedTransform.h"

/// The polar stages as a kernel has them: in single precision and with a short pi, so not to the CPU's last bit.
namespace Raster {

CORVANE_API ChainedTransform GetKernelStage(PolarToRectangularTransform const& stage);
CORVANE_API ChainedTransform GetKernelStage(RectangularToPolarTransform const& stage);

template <class PolarStage>
ChainedTransform GetKernelChain(PolarChain<PolarStage> const& chain)
{
    return ChainedTransform::Affine(chain.first.matrix)
        .Then(GetKernelStage(chain.polar))
        .Then(ChainedTransform::Affine(chain.last.matrix));
}

} // namespace Raster
