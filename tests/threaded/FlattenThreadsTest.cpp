/*
 * Checks that work split over threads yields the same pixels as work done in series, once for a
 * plugin filter on a noise layer and once for flattening a spread. Each test makes both results
 * from equal input and compares the two bitmaps as wholes.
 */
#include "platform/document/TextNode.h"
#include "raster/effects/flatten/RenderNode.h"
#include "raster/effects/pluginfilter/RasterPluginFilterCommand.h"
#include "tests/support/RasterTest.h"
#include "tests/support/ShiftPlugin.h"

using namespace Raster;
using namespace Testing;

/// Cairo hands memory from thread to thread through atomics that ThreadSanitizer cannot see.
extern "C" __attribute__((visibility("default"))) char const* __tsan_default_suppressions()
{
    // The sanitizer's runtime finds this function by its exact name, hence the C linkage and the
    // default visibility.
    return "called_from_lib:libcairo.so\n";
}

namespace {

using ParallelTiles = RasterTest;

TEST_F(ParallelTiles, APluginGivesTheSamePixelsAsInSeries)
{
    std::vector<Counted<RasterNode>> layers;
    auto const plugin = MakeCounted<ShiftPlugin>();
    for (bool const parallel : {false, true}) {
        layers.push_back(AddLayer(MakeNoise(Format::IA16, 600, 300)));
        plugin->parallel = parallel;
        ASSERT_EQ(Execute<Commands::RasterPluginFilterCommand>(plugin), Outcome::Stacked);
    }
    EXPECT_TRUE(SamePixels(*layers[0]->GetBitmap(), *layers[1]->GetBitmap()));
}

TEST_F(ParallelTiles, RenderingGivesTheSamePixelsAsInSeries)
{
    // The layer, the ellipse and the text frame all cover the point (256, 256), so pixels near it
    // depend on blending three nodes in the right order.
    AddLayer(MakeNoise(Format::RGBA8, 90, 90), {0.8, -0.6, 260, 0.6, 0.8, 190});
    Add(spread, MakeCounted<ShapeNode>(ShapeNode::Kind::Ellipse, Kernel::RectT<double>{200, 230, 540, 280}))
        ->SetBrushFillDescriptor(MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{1, 0, 0, 0.5}));
    Add(spread, MakeCounted<FrameTextNode>(Kernel::RectT<double>{220, 240, 330, 290}))
        ->SetText(Story::GlyphString("Four blocks meet under this text."));

    auto const flatten = [&](int threads) {
        auto bitmap = MakeCounted<DynamicBitmap>(600, 300, Format::RGBA8);
        ProcessRequest request;
        FlattenFormatDispatch({spread, {.width = 600, .height = 300, .maxThreads = threads}}, *bitmap, request);
        return bitmap;
    };
    auto const parallel = flatten(Kernel::Dispatch::AllThreads);
    // Two blank bitmaps would be equal too, so one pixel is checked by value. (500, 255) lies in
    // the ellipse, as (130 / 170)² is about 0.58, but to the right of the text frame, which ends
    // at 330, and of the turned noise, which ends at 332. Half-transparent red alone gives 255, 0,
    // 0 and an alpha of 127.5, rounded to 128.
    EXPECT_EQ(PixelAt(*parallel, 500, 255), (Pixel{255, 0, 0, 128}));
    EXPECT_TRUE(SamePixels(*parallel, *flatten(1)));
}

} // namespace
