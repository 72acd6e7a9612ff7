// Each effect as a whole command, on the CPU and on the OpenCL device with its transfers.

#include "bench/RasterDocument.h"
#include "platform/raster/Hardware.h"
#include "raster/effects/dither/RasterWebSafeDitherCommand.h"
#include "raster/effects/polar/RasterPolarToRectangularCommand.h"
#include "raster/effects/polar/RasterRectangularToPolarCommand.h"
#include "raster/effects/solarise/RasterSolariseCommand.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace {

using namespace Commands;
using namespace Raster;

/// Every build compiles from the text, as on a machine that has never run these kernels. The driver reads this when
/// the first device opens.
[[maybe_unused]] bool const g_noKernelCache = setenv("POCL_KERNEL_CACHE", "0", 1) == 0;

template <class Command>
void Execute(Kernel::Counted<DocumentController> const& document)
{
    document->GetQueue().Execute(Kernel::MakeCounted<Command>());
}

/// On the CPU, or on a device whose kernels are built.
template <class Command>
void Effect(benchmark::State& state)
{
    bool const onDevice = state.range(0);
    HardwareDeviceSession const session(onDevice ? OpenOpenCLDevice() : nullptr);
    Execute<Command>(MakeRasterDocument(*MakeRandomBitmap(Format::RGBA8, 16)));
    WaitForKernelBuilds(); // The kernels serve every size.

    auto const kernels = Hardware::GetExecutedKernels();
    for (auto _ : state)
        Execute<Command>(MakeRasterDocument());
    if (onDevice && Hardware::GetExecutedKernels() == kernels)
        state.SkipWithError("No kernel ran");
}

/// The first run on a device that has built nothing: its kernels are built meanwhile, and the CPU does the work.
template <class Command>
void FirstDeviceRun(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto const document = MakeRasterDocument();
            HardwareDeviceSession const session(OpenOpenCLDevice());
            state.ResumeTiming();
            Execute<Command>(document);
            state.PauseTiming();
            WaitForKernelBuilds();
        } // Closing the device and the document is not part of the run.
        state.ResumeTiming();
    }
}

/// The layer of the first runs below, as a user's first picture might be.
constexpr int SmallWidth = 331;
constexpr int SmallHeight = 283;

Kernel::Counted<DocumentController> MakeSmallDocument()
{
    static auto const pixels = MakeRandomBitmap(Format::RGBA8, SmallWidth, SmallHeight, 0, 255);
    return MakeRasterDocument(*pixels);
}

/// The CPU on the small layer, the measure of the first runs.
template <class Command>
void SmallLayerOnCpu(benchmark::State& state)
{
    for (auto _ : state)
        Execute<Command>(MakeSmallDocument());
}

/// The first run on a new device whose store holds the kernel and whose driver caches nothing, so that the load
/// compiles: or else with an empty store, where it builds. Either is done in the background while the CPU runs.
template <class Command>
void FirstRunOnSmallLayer(benchmark::State& state)
{
    bool const storeFull = state.range(0);
    auto const store = std::filesystem::temp_directory_path() / ("corvane-bench-store-" + std::to_string(getpid()));
    std::filesystem::remove_all(store);
    if (storeFull) {
        HardwareDeviceSession const session(OpenOpenCLDevice(store));
        Execute<Command>(MakeSmallDocument());
        WaitForKernelBuilds();
    }
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto const document = MakeSmallDocument();
            HardwareDeviceSession const session(OpenOpenCLDevice(store));
            state.ResumeTiming();
            Execute<Command>(document);
            state.PauseTiming();
            WaitForKernelBuilds();
        }
        if (!storeFull)
            std::filesystem::remove_all(store);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(store);
}

/// Three effects on one layer, each picking up the device's copy that the one before left there.
void ThreeEffects(benchmark::State& state)
{
    bool const onDevice = state.range(0);
    HardwareDeviceSession const session(onDevice ? OpenOpenCLDevice() : nullptr);
    auto const three = [](DynamicBitmap const& pixels) {
        auto const document = MakeRasterDocument(pixels);
        Execute<RasterSolariseCommand>(document);
        Execute<RasterRectangularToPolarCommand>(document);
        Execute<RasterSolariseCommand>(document);
    };
    three(*MakeRandomBitmap(Format::RGBA8, 16));
    WaitForKernelBuilds();

    auto const pixels = MakeRandomBitmap(Format::RGBA8, LayerSide / 4);
    for (auto _ : state)
        three(*pixels);
}

void OnBothSides(benchmark::internal::Benchmark* effect)
{
    effect->ArgName("device")->DenseRange(0, 1)->UseRealTime()->Unit(benchmark::kMillisecond);
}

void Once(benchmark::internal::Benchmark* effect)
{
    effect->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(Effect<RasterSolariseCommand>)->Apply(OnBothSides);
BENCHMARK(FirstDeviceRun<RasterSolariseCommand>)->Apply(Once);
BENCHMARK(Effect<RasterPolarToRectangularCommand>)->Apply(OnBothSides);
BENCHMARK(FirstDeviceRun<RasterPolarToRectangularCommand>)->Apply(Once);
BENCHMARK(Effect<RasterRectangularToPolarCommand>)->Apply(OnBothSides);
BENCHMARK(FirstDeviceRun<RasterRectangularToPolarCommand>)->Apply(Once);
BENCHMARK(Effect<RasterWebSafeDitherCommand>)->Apply(OnBothSides);
BENCHMARK(FirstDeviceRun<RasterWebSafeDitherCommand>)->Apply(Once);
BENCHMARK(ThreeEffects)->Apply(OnBothSides);
BENCHMARK(SmallLayerOnCpu<RasterPolarToRectangularCommand>)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FirstRunOnSmallLayer<RasterPolarToRectangularCommand>)
    ->ArgName("stored")
    ->DenseRange(0, 1)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
