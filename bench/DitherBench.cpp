// The whole command is measured against DitherBaselineScan: the dither alone, searching the palette for every pixel.

#include "bench/RasterDocument.h"
#include "platform/raster/BitmapConversion.h"
#include "raster/effects/dither/ErrorDiffusionDither.h"
#include "raster/effects/dither/RasterWebSafeDitherCommand.h"
#include "raster/pipeline/driver/ProcessEntry.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Raster;

/// Pixels that are not opaque would cost next to nothing.
Kernel::Counted<DynamicBitmap> MakeOpaqueLayer()
{
    DynamicBuffer buffer = ToBuffer(GetLayerPixels());
    auto const samples = buffer.GetBuffer();
    for (std::size_t alpha = 3; alpha < samples.size(); alpha += 4)
        samples[alpha] = std::byte{255};
    return ToBitmap(buffer);
}

void DitherBaselineScan(benchmark::State& state)
{
    // The same colours in another order are not recognised as the cube.
    DynamicPalette palette;
    palette.AddColour(DynamicPixel(Format::RGBA8), DynamicPalette::Role::Transparent);
    palette.AddWebSafeColours();
    auto const pixels = ConvertFormatOrProfile(*MakeOpaqueLayer(), {}, Format::RGBA16, {});
    for (auto _ : state) {
        auto const work = pixels->Clone();
        ProcessContext context;
        ProcessEntry(ErrorDiffusionDither(palette), *work, *work, context);
    }
}

/// The dither alone onto the web-safe colours, on so many threads.
void DitherWorkBitmap(benchmark::State& state)
{
    auto const layer = MakeOpaqueLayer();
    ErrorDiffusionDither const dither(MakeWebSafePalette(), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto const work =
            ConvertFormatOrProfile(*layer, {}, Format::RGBA16, {}); // Tiles of its own, as in the command.
        state.ResumeTiming();
        ProcessContext context;
        ProcessEntry(dither, *work, *work, context);
    }
}

void DitherWholeLayer(benchmark::State& state)
{
    auto const controller = MakeRasterDocument(*MakeOpaqueLayer());
    for (auto _ : state) {
        controller->GetQueue().Execute(Kernel::MakeCounted<Commands::RasterWebSafeDitherCommand>());
        controller->GetQueue().Undo();
    }
}

BENCHMARK(DitherBaselineScan)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DitherWorkBitmap)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(Kernel::Dispatch::AllThreads)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DitherWholeLayer)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
