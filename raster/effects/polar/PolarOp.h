#pragma once

#include "raster/effects/polar/PolarKernel.h"
#include "raster/effects/polar/PolarMaps.h"
#include "raster/pipeline/Operation.h"

namespace Raster {

/// Supersamples a bitmap through the chain with the given polar stage.
template <class PolarStage>
class PolarOp : public Operation
{
public:
    explicit PolarOp(PolarParams const& params) : m_params(params) {}

    PolarChain<PolarStage> GetChain() const { return BuildPolarTransform<PolarStage>(m_params); }

    std::unique_ptr<SpanSource> CreateSource(ProcessRun const& run) const override
    {
        return CreateSupersamplingSampler(dynamic_cast<DynamicBitmap const&>(*run.source), run.transform.scale,
                                          CreateMap());
    }

    std::optional<OperationKernel> GetKernel(ProcessRun const&) const override
    {
        return OperationKernel{.distortion = GetKernelChain(GetChain())};
    }

    int ChooseMipmapLevel(DynamicBitmap const& source) const override
    {
        // The limit is the number of levels that are listened to, whichever they are.
        auto const limit = std::ssize(source.GetMipmapListeners());
        int level = 0;
        for (double factor = TransformMinification(m_params); factor > MaxMinification && level < limit; factor /= 2)
            ++level;
        return level;
    }

protected:
    virtual std::unique_ptr<SubsampleMap> CreateMap() const { return CreateFastestMap(GetChain()); }

private:
    /// What is left to the sub-samples to smooth.
    static constexpr double MaxMinification = 2;

    PolarParams m_params;
};

} // namespace Raster
