/*
 * Runs a raster command over two selected blank layers and checks its locking, progress, recovery
 * from exceptions and handling of stored records. NoiseCommand fills a layer with noise in
 * DoEffect and then calls a hook, through which a test can look at the lock, count layers or throw
 * in the middle of the command. The last test executes nothing: it loads records built by hand and
 * calls Undo or Redo on them directly.
 */
#include "platform/stock/RasterCommand.h"
#include "raster/effects/ApplyRasterEffect.h"
#include "raster/effects/solarise/RasterSolariseCommand.h"
#include "tests/support/RasterTest.h"

using namespace Raster;
using namespace Testing;

namespace {

/// Overwrites each layer with noise, reporting progress, and then does what the test wants.
class NoiseCommand : public Commands::RasterSolariseCommand
{
public:
    std::function<void()> afterEachLayer = [] {};

private:
    PixelRect DoEffect(MutableRasterInterface* layer) override
    {
        auto const rect = layer->GetRasterBoundingBox();
        ProcessRequest request{.progress = Progress, .progressData = GetProgressData()};
        // The noise is sized by right and bottom, not by width and height, so it still covers the
        // box if that starts away from the origin.
        Commands::ApplyRasterEffect(Copy(), *GetDocumentController(), *MakeNoise(Format::A8, rect.right, rect.bottom),
                                    *layer, request);
        EXPECT_TRUE(request.processed);
        afterEachLayer();
        return rect;
    }
};

class RasterCommandTest : public RasterTest
{
protected:
    RasterCommandTest() { Select({AddBlankLayer(), AddBlankLayer()}); }

    Counted<Node> AddBlankLayer() { return AddLayer(MakeCounted<DynamicBitmap>(600, 300, Format::A8)); }

    Counted<NoiseCommand> command = MakeCounted<NoiseCommand>();
};

TEST_F(RasterCommandTest, WorksWithoutTheLockAndReportsRisingProgress)
{
    std::vector<float> reports;
    controller->SetProgressListener([&](DomainCommand const&, float fraction) {
        // Reports arrive while the writer lock is let go. The hook below runs after
        // ApplyRasterEffect has returned, when the lock is held again.
        EXPECT_FALSE(controller->IsWriterLocked());
        reports.push_back(fraction);
    });
    int effects = 0;
    command->afterEachLayer = [&] {
        EXPECT_TRUE(controller->IsWriterLocked());
        ++effects;
    };
    Execute(command);
    Undo();
    Redo();
    EXPECT_EQ(effects, 2) << "only Do runs the effect";
    EXPECT_TRUE(std::ranges::is_sorted(reports));
    // Two layers share the range equally: the first ends at 0.5 and the second at 1.
    EXPECT_THAT(reports, testing::IsSupersetOf({0.5f, 1.0f}));
}

TEST_F(RasterCommandTest, PutsEveryLayerBackWhenTheEffectThrows)
{
    auto const before = Snapshot();
    // Throwing at the second layer means that the first is already overwritten, so the snapshots
    // match only if both are put back. The count lives in the capture, hence mutable.
    command->afterEachLayer = [layers = 0]() mutable {
        if (++layers == 2)
            throw Kernel::AbortException();
    };
    EXPECT_EQ(Execute(command), Outcome::Aborted);
    EXPECT_TRUE(Snapshot() == before);
}

TEST_F(RasterCommandTest, IgnoresStoredTilesThatDoNotFitTheLayer)
{
    auto const layer = AddBlankLayer();
    auto const load = [&](PixelRect bounds, std::uint32_t index) {
        // Stores a change of a single tile: the bounds and format it was recorded for, its index,
        // and the tile before and after.
        auto const tiles = [&](Kernel::OutSerialiser& out) {
            out.SaveType("Bnds"_tag, bounds);
            out.SaveType("Frmt"_tag, static_cast<int>(Format::A8));
            out.SaveTypes("Indx"_tag, std::vector{index});
            SaveObjectArrayProperty(out, "Befr"_tag, std::vector{MakeCounted<TileStorage>(GetZeroTile())});
            SaveObjectArrayProperty(out, "Aftr"_tag, std::vector{MakeCounted<TileStorage>(GetZeroTile())});
        };
        return LoadWithFields(command->GetObjectClassProperties(), [&](Kernel::OutSerialiser& out) {
            // The second entry has no layer, so Undo and Redo also meet a change whose node is
            // null.
            out.SaveClassArray("@Chg"_tag, "@LCh"_tag, 1, std::vector<Counted<Node>>{layer, nullptr},
                               [&](Kernel::OutSerialiser& change, Counted<Node> const& node) {
                                   SaveObjectProperty(change, "Layr"_tag, node);
                                   change.SaveClass("Tils"_tag, "@TCh"_tag, 1, tiles);
                               });
        });
    };
    auto const before = Snapshot();
    // A layer of 600 by 300 in A8 has 3 columns and 2 rows of tiles, with indices 0 to 5, so 6 is
    // one past the end.
    load({0, 0, 600, 300}, 6)->Undo();
    // Here 5 is a valid index, as 300 by 600 also makes six tiles, but the bounds are not those of
    // the layer.
    load({0, 0, 300, 600}, 5)->Redo();
    EXPECT_TRUE(Snapshot() == before);
    // Without this step the checks above would also pass if a loaded record never changed
    // anything.
    load({0, 0, 600, 300}, 5)->Undo();
    EXPECT_FALSE(Snapshot() == before) << "the same record does apply where it fits";
}

} // namespace
