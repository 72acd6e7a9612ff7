// Each effect as a whole command, on the CPU and on the OpenCL device with its transfers.

#include "bench/RasterDocument.h"
#include "platform/raster/Hardware.h"
#include "raster/effects/dither/RasterWebSafeDitherCommand.h"
#include "raster/effects/polar/RasterPolarToRectangularCommand.h"
#include "raster/effects/polar/RasterRectangularToPolarCommand.h"
#include "raster/effects/solarise/RasterSolariseCommand.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Commands;
using namespace Raster;

template <class Command>
void Effect(benchmark::State& state)
{
    bool const onDevice = state.range(0);
    HardwareDeviceSession const session(onDevice ? OpenOpenCLDevice() : nullptr);
    auto const run = [](DynamicBitmap const& pixels) {
        MakeRasterDocument(pixels)->GetQueue().Execute(Kernel::MakeCounted<Command>());
    };
    run(*MakeRandomBitmap(Format::RGBA8, 16)); // Compiles the kernels, for every size.

    auto const& pixels = GetLayerPixels();
    auto const kernels = Hardware::GetExecutedKernels();
    for (auto _ : state)
        run(pixels);
    if (onDevice && Hardware::GetExecutedKernels() == kernels)
        state.SkipWithError("No kernel ran");
}

void OnBothSides(benchmark::internal::Benchmark* effect)
{
    effect->ArgName("device")->DenseRange(0, 1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(Effect<RasterSolariseCommand>)->Apply(OnBothSides);
BENCHMARK(Effect<RasterPolarToRectangularCommand>)->Apply(OnBothSides);
BENCHMARK(Effect<RasterRectangularToPolarCommand>)->Apply(OnBothSides);
BENCHMARK(Effect<RasterWebSafeDitherCommand>)->Apply(OnBothSides);

} // namespace
