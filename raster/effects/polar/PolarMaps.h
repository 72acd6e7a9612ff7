#pragma once

#include "raster/effects/polar/PolarTransform.h"
#include "raster/pipeline/SupersamplingSampler.h"

namespace Raster {

/// The general route: every sub-sample goes through the whole chain.
template <class PolarStage>
class PointByPointMap final : public SubsampleMap
{
public:
    explicit PointByPointMap(PolarChain<PolarStage> const& chain) : m_chain(chain) {}

    void Map(SubsampleRow const& row, SpanPositions& out) override
    {
        for (int i = 0; i < row.count; ++i)
            out.Set(i, m_chain.Apply({row.x[i], row.y}));
    }

private:
    PolarChain<PolarStage> m_chain;
};

/// The fastest map that gives exactly the positions of PointByPointMap.
CORVANE_API std::unique_ptr<SubsampleMap> CreateFastestMap(PolarChain<PolarToRectangularTransform> const& chain);
CORVANE_API std::unique_ptr<SubsampleMap> CreateFastestMap(PolarChain<RectangularToPolarTransform> const& chain);

} // namespace Raster
