/*
 * Checks that a layer selected three times is processed once by each raster effect listed here,
 * and that its undo records survive saving and loading. Each effect runs in two documents of its
 * own, one with the layer selected normally and one with it repeated, and the results must match.
 */
#include "raster/effects/dither/RasterWebSafeDitherCommand.h"
#include "raster/effects/pluginfilter/RasterPluginFilterCommand.h"
#include "raster/effects/polar/RasterPolarToRectangularCommand.h"
#include "raster/effects/polar/RasterRectangularToPolarCommand.h"
#include "raster/effects/solarise/RasterSolariseCommand.h"
#include "tests/support/RasterTest.h"
#include "tests/support/ShiftPlugin.h"

using namespace Commands;
using namespace Raster;
using namespace Testing;

namespace {

using MakeEffect = std::function<Counted<DocumentCommand>()>;

// Factories are listed, not commands, because each document needs a fresh one.
std::vector<std::pair<std::string, MakeEffect>> Effects()
{
    return {
        {"dither", [] { return MakeCounted<RasterWebSafeDitherCommand>(); }},
        {"plug-in", [] { return MakeCounted<RasterPluginFilterCommand>(MakeCounted<ShiftPlugin>()); }},
        {"polar to rectangular", [] { return MakeCounted<RasterPolarToRectangularCommand>(); }},
        {"rectangular to polar", [] { return MakeCounted<RasterRectangularToPolarCommand>(); }},
        {"solarise", [] { return MakeCounted<RasterSolariseCommand>(); }},
    };
}

/// A fresh document for each effect.
struct LayerDocument : RasterTest
{
    void TestBody() override {}
    using RasterTest::AddLayer, RasterTest::Execute, RasterTest::Reload, RasterTest::Select, RasterTest::Undo,
        RasterTest::Redo, RasterTest::controller, RasterTest::spread;
};

TEST(RepeatedLayer, IsHandledOnceByEveryEffectAndUndoesAfterReloading)
{
    auto const original = MakePattern(Format::RGBA8, 300, 200);
    for (auto const& [name, make] : Effects()) {
        SCOPED_TRACE(name);
        LayerDocument once;
        auto const single = once.AddLayer(original->Clone());
        ASSERT_EQ(once.Execute(make()), Outcome::Stacked);
        // An effect that changed nothing would pass the comparisons below without proving
        // anything.
        ASSERT_FALSE(SamePixels(*single->GetBitmap(), *original));

        LayerDocument thrice;
        auto const layer = thrice.AddLayer(original->Clone());
        thrice.Select({layer, layer, layer});
        // The selection must really keep its duplicates, or the command would never meet them.
        ASSERT_EQ(thrice.controller->GetSelection()->size(), 3u);
        ASSERT_EQ(thrice.Execute(make()), Outcome::Stacked);
        // A second pass would show: the plug-in, for one, would shift the pixels by two instead of
        // one.
        EXPECT_TRUE(SamePixels(*layer->GetBitmap(), *single->GetBitmap()));

        thrice.Reload();
        // Reloading builds new nodes, so the layer is looked up again and the earlier handle is no
        // longer used.
        auto const* const reloaded = dynamic_cast<RasterNode const*>(thrice.spread->GetLastChild());
        ASSERT_TRUE(reloaded);
        // One step must restore the original. A record taken on a second visit to the layer would
        // hold pixels that were already changed.
        ASSERT_TRUE(thrice.Undo());
        EXPECT_TRUE(SamePixels(*reloaded->GetBitmap(), *original));
        ASSERT_TRUE(thrice.Redo());
        EXPECT_TRUE(SamePixels(*reloaded->GetBitmap(), *single->GetBitmap()));
    }
}

} // namespace
