// Each polar effect is measured against its general route, which takes every sub-sample through the whole chain.

#include "bench/RasterDocument.h"
#include "raster/effects/polar/PolarOp.h"
#include "raster/pipeline/driver/ProcessEntry.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Raster;

// Times two polar transforms on the shared 4096-pixel layer, each by this general route and then
// by plain PolarOp. Only CreateMap differs: here it returns a point-by-point map over the same
// chain, so the gap within a pair comes from the map.
template <class PolarStage>
class GeneralRouteOp : public PolarOp<PolarStage>
{
public:
    using PolarOp<PolarStage>::PolarOp;

protected:
    std::unique_ptr<SubsampleMap> CreateMap() const override
    {
        return std::make_unique<PointByPointMap<PolarStage>>(this->GetChain());
    }
};

template <class Op>
void Polar(benchmark::State& state)
{
    // The half pixel in 10.5 keeps the horizontal shift off whole pixels.
    auto const placement = Kernel::Affine::Translation(10.5, -20);
    Op const operation({.first = placement,
                        .centre = {LayerSide / 2, LayerSide / 2},
                        .size = {LayerSide, LayerSide},
                        .last = InverseAffineParams(placement)});
    auto const& source = GetLayerPixels();
    for (auto _ : state) {
        ProcessContext context;
        // Each pass works on a fresh clone, leaving the shared pixels unchanged; copying those 64
        // MiB (4096 x 4096 x 4 bytes) is timed on both routes.
        ProcessEntry(operation, *source.Clone(), source, context);
    }
}

BENCHMARK(Polar<GeneralRouteOp<PolarToRectangularTransform>>)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Polar<PolarOp<PolarToRectangularTransform>>)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Polar<GeneralRouteOp<RectangularToPolarTransform>>)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Polar<PolarOp<RectangularToPolarTransform>>)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
