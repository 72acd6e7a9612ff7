// Solarise is measured against SolariseBaselineCopy: the least that any effect must do to the same memory.

#include "bench/RasterDocument.h"
#include "platform/kernel/Dispatch.h"
#include "raster/effects/solarise/RasterSolariseCommand.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

using Commands::RasterSolariseCommand;
using Kernel::MakeCounted;

/// New tiles come from the system while a history grows, and that takes far longer than the work on them. Left alone,
/// the allocator would recycle them or not depending on what ran before, so each case is measured both ways.
void WithFreshAndRecycledMemory(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("recycled")->DenseRange(0, 1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

/// Runs the clean-up outside the timing, and leaves the freed memory as the benchmark's argument asks.
template <class CleanUp>
void EndIteration(benchmark::State& state, CleanUp cleanUp)
{
    state.PauseTiming();
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    cleanUp();
    if (state.range(0) == 0)
        malloc_trim(0);
    state.ResumeTiming();
}

void SolariseBaselineCopy(benchmark::State& state)
{
    auto const tiles = GetLayerPixels().GetTiles();
    for (auto _ : state) {
        std::vector<Kernel::Counted<Raster::TileStorage>> copies(tiles.size());
        Kernel::Dispatch::DispatchParallelFor(tiles.size(), [&](unsigned long long index) {
            copies[index] = MakeCounted<Raster::TileStorage>(tiles[index].ShareStorage()->GetBytes());
        });
        EndIteration(state, [&] { copies.clear(); });
    }
}

void MeasureDo(benchmark::State& state, Kernel::Counted<SelectionRasterNode> const& selection)
{
    auto const controller = MakeRasterDocument();
    controller->SetRasterSelection(selection);
    for (auto _ : state) {
        controller->GetQueue().Execute(MakeCounted<RasterSolariseCommand>());
        EndIteration(state, [&] {
            controller->GetQueue().Undo();
            controller->GetQueue().ClearHistory();
        });
    }
}

void SolariseWholeLayer(benchmark::State& state)
{
    MeasureDo(state, nullptr);
}

/// The worst case: every pixel is blended.
void SolariseSoftSelection(benchmark::State& state)
{
    static auto const mask = MakeRandomBitmap(Raster::Format::A8, LayerSide, 1, 254);
    MeasureDo(state, MakeCounted<SelectionRasterNode>(*mask));
}

void SolariseSmallSelection(benchmark::State& state)
{
    MeasureDo(state, MakeCounted<SelectionRasterNode>(*MakeRandomBitmap(Raster::Format::A8, 64, 1, 255),
                                                      Geometry::Transform::Translation(1050, 1050)));
}

void SolariseUndoAndRedo(benchmark::State& state)
{
    auto const controller = MakeRasterDocument();
    controller->GetQueue().Execute(MakeCounted<RasterSolariseCommand>());
    for (auto _ : state) {
        controller->GetQueue().Undo();
        controller->GetQueue().Redo();
    }
}

BENCHMARK(SolariseBaselineCopy)->Apply(WithFreshAndRecycledMemory);
BENCHMARK(SolariseWholeLayer)->Apply(WithFreshAndRecycledMemory);
BENCHMARK(SolariseSoftSelection)->Apply(WithFreshAndRecycledMemory);
BENCHMARK(SolariseSmallSelection)->Apply(WithFreshAndRecycledMemory);
BENCHMARK(SolariseUndoAndRedo)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
