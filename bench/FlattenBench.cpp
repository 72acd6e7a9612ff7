// Flattening is measured against itself on one thread.

#include "bench/RasterDocument.h"
#include "platform/document/CurvesNode.h"
#include "raster/effects/flatten/RenderNode.h"

#include <benchmark/benchmark.h>

namespace {

using Kernel::MakeCounted;

// Times the flattening of a spread of 2000 filled and outlined shapes into a 4096-pixel square
// bitmap, with a limit of one thread and then of eight. The document and its shapes are built
// before the timed loop. The engine, bitmap and request are made anew on each pass inside it, so
// their cost counts too.
constexpr int ShapeCount = 2000;

void AddShapes(Node& spread)
{
    // Default-seeded, so both thread counts flatten the same shapes.
    std::minstd_rand random;
    auto const upTo = [&](double limit) { return std::uniform_real_distribution(0.0, limit)(random); };
    auto const line = MakeCounted<Renderer::LineStyleDescriptor>(MakeCounted<Renderer::LineStyle>(3));
    for (int i = 0; i < ShapeCount; ++i) {
        auto const shape = MakeCounted<ShapeNode>(i % 2 ? ShapeNode::Kind::Ellipse : ShapeNode::Kind::Rectangle,
                                                  Kernel::RectT<double>{0, 0, 20 + upTo(200), 20 + upTo(200)});
        // Shifts reach almost 4096 and sides almost 220, so some shapes can run past the right and
        // bottom edges.
        shape->SetTransform({1, 0, upTo(LayerSide), 0, 1, upTo(LayerSide)});
        shape->SetBrushFillDescriptor(MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{1, 0.5, 0, 0.7f}));
        shape->SetPenFillDescriptor(MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{}));
        shape->SetLineStyleDescriptor(line);
        spread.AddChildBack(NodeChildListType::Main, shape);
    }
}

void FlattenOnThreads(benchmark::State& state)
{
    auto const controller = MakeRasterDocument();
    AddShapes(*controller->GetCurrentSpread());
    int const threads = static_cast<int>(state.range());
    for (auto _ : state) {
        DynamicNodeRenderingEngine const engine(controller->GetCurrentSpread(),
                                                {.width = LayerSide, .height = LayerSide, .maxThreads = threads});
        Raster::DynamicBitmap bitmap(LayerSide, LayerSide, Raster::Format::RGBA8);
        Raster::ProcessRequest request;
        FlattenFormatDispatch(engine, bitmap, request);
    }
}

// Wall time, since CPU time would by default count the main thread alone.
BENCHMARK(FlattenOnThreads)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
