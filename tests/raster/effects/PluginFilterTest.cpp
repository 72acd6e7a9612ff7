/*
 * Runs a plug-in that shifts pixels by one to the right and down, and checks how the command feeds
 * it. The layer is cut into tiles of up to 256 by 256, the plug-in is called for those that the
 * selection touches, and the result is limited by selection and channel mask. The plug-in's onTile
 * hook records the tiles, and returning false from it makes the whole command fail. Undo and redo
 * work from stored pixels, and a failure at any stage checked here leaves the document as it was.
 */
#include "raster/effects/pluginfilter/RasterPluginFilterCommand.h"
#include "tests/support/RasterTest.h"
#include "tests/support/ShiftPlugin.h"

using Commands::RasterPluginFilterCommand;
using namespace Raster;
using namespace Testing;

namespace {

class PluginFilter : public RasterTest
{
protected:
    Counted<ShiftPlugin> plugin = MakeCounted<ShiftPlugin>();
};

TEST_F(PluginFilter, FiltersTileByTileFromUnfilteredPixelsWithoutTheLock)
{
    for (Format const format : {Format::RGBA8, Format::AF}) {
        auto const original = MakePattern(format, 600, 260);
        auto const layer = AddLayer(original->Clone());
        std::vector<PixelRect> tiles;
        std::vector<float> progress;
        plugin->onTile = [&](PixelRect const& tile) {
            tiles.push_back(tile);
            // Returning false fails the command, so a writer lock held during a tile shows up as
            // NotStacked below.
            return !controller->IsWriterLocked();
        };
        controller->SetProgressListener([&](DomainCommand const&, float fraction) { progress.push_back(fraction); });

        ASSERT_EQ(Execute<RasterPluginFilterCommand>(plugin), Outcome::Stacked);
        // Parentheses give a pixel with that many channels, all zero, which is what the shift
        // brings in at the top and left edges.
        Pixel const zero(GetFormatInfo(format).channels);
        // Pixel (256, 1) belongs to the second tile but takes its value from (255, 0) in the
        // first. Had that tile been read after filtering, the value would be shifted twice.
        EXPECT_TRUE(HasPixels(*layer->GetBitmap(),
                              [&](int x, int y) { return x > 0 && y > 0 ? PixelAt(*original, x - 1, y - 1) : zero; }));
        // 600 by 260 makes three columns and two rows; the last tile is cut to 88 by 4.
        ASSERT_EQ(tiles.size(), 6u);
        EXPECT_EQ(tiles[1], (PixelRect{256, 0, 512, 256}));
        EXPECT_EQ(tiles[5], (PixelRect{512, 256, 600, 260}));
        EXPECT_THAT(progress, testing::ElementsAre(1.f / 6, 2.f / 6, 3.f / 6, 4.f / 6, 5.f / 6, 1));
    }
}

TEST_F(PluginFilter, ReachesOnlyTheSelectedPixelsAndChannelsAndRedoesWithoutThePlugin)
{
    auto const original = MakeBitmap(Format::RGBA8, 40, 20, [](int x, int) { return Pixel{1.f * x, 1.f * x, 0, 255}; });
    auto const layer = AddLayer(original->Clone(), Geometry::Transform::Translation(5, 0));
    // The selection is in spread coordinates. The layer starts at x = 5, so columns 20 to 30 are
    // its own columns 15 to 25.
    SelectPixels({20, 1, 30, 10});
    // Mask 1 lets through the first channel alone, so the second keeps x while the first becomes x
    // - 1.
    controller->SetChannelMask(1);
    int calls = 0;
    plugin->onTile = [&](PixelRect const&) { return ++calls > 0; };

    auto const command = MakeCounted<RasterPluginFilterCommand>(plugin);
    EXPECT_EQ(command->Clone()->GetDescription(), Kernel::LocalisedString("Shift", ""));
    CheckLifeCycle(command, {.storedCommand = false});
    // The one tile is filtered once; the undo and redo of the life cycle do not call the plug-in
    // again.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(HasPixels(*layer->GetBitmap(), [](int x, int y) {
        return Pixel{Inside({15, 1, 25, 10}, x, y) ? x - 1.f : x, 1.f * x, 0, 255};
    }));
    EXPECT_THAT(InvalidatedRects(), testing::ElementsAre(Kernel::RectT<double>{5, 0, 45, 20}));
}

TEST_F(PluginFilter, RepaintsTheWholeLayerAlsoWhenTheSelectionMissesIt)
{
    auto const original = MakePattern(Format::RGBA8, 40, 20);
    auto const layer = AddLayer(original->Clone(), Geometry::Transform::Translation(5, 0));
    int calls = 0;
    plugin->onTile = [&](PixelRect const&) { return ++calls > 0; };
    SelectPixels({200, 200, 210, 210});

    // Even with no pixel to change the command is stacked, and both doing and undoing it report
    // the layer's full box.
    ASSERT_EQ(Execute<RasterPluginFilterCommand>(plugin), Outcome::Stacked);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(SamePixels(*layer->GetBitmap(), *original));
    EXPECT_THAT(InvalidatedRects(), testing::ElementsAre(Kernel::RectT<double>{5, 0, 45, 20}));
    Undo();
    EXPECT_THAT(InvalidatedRects(), testing::ElementsAre(Kernel::RectT<double>{5, 0, 45, 20}));
    ExpectNoEffect(MakeCounted<RasterPluginFilterCommand>(plugin));
}

TEST_F(PluginFilter, MakesOnlyThePiecesThatTheSelectionTouchesFromPixelsAroundThem)
{
    auto const original = MakePattern(Format::RGBA8, 600, 260);
    auto const layer = AddLayer(original->Clone());
    // Columns 300 to 520 cross the tile edge at 512 and rows 250 to 258 the one at 256, so four of
    // the six tiles are touched.
    SelectPixels({300, 250, 520, 258});
    std::vector<PixelRect> tiles;
    plugin->onTile = [&](PixelRect const& tile) {
        tiles.push_back(tile);
        return true;
    };

    ASSERT_EQ(Execute<RasterPluginFilterCommand>(plugin), Outcome::Stacked);
    EXPECT_THAT(tiles, testing::ElementsAre(PixelRect{256, 0, 512, 256}, PixelRect{512, 0, 600, 256},
                                            PixelRect{256, 256, 512, 260}, PixelRect{512, 256, 600, 260}));
    // The pixel at (300, 250) comes from (299, 249), outside the selection: the selection limits
    // what is written, not what the plug-in may read.
    EXPECT_TRUE(HasPixels(*layer->GetBitmap(), [&](int x, int y) {
        return Inside({300, 250, 520, 258}, x, y) ? PixelAt(*original, x - 1, y - 1) : PixelAt(*original, x, y);
    }));
    Undo();
    EXPECT_TRUE(SamePixels(*layer->GetBitmap(), *original));
}

TEST_F(PluginFilter, CommitsNothingWhenAnythingFails)
{
    // In turn: the plug-in refuses, it fails on a tile of the second row after the first row went
    // well, it measures a rectangle with its left beyond its right, and it measures one
    // 4,000,000,000 wide, more than a 32-bit int can hold.
    std::function<void(ShiftPlugin&)> const faults[]{
        [](ShiftPlugin& p) { p.accepts = false; },
        [](ShiftPlugin& p) { p.onTile = [](PixelRect const& tile) { return tile.top == 0; }; },
        [](ShiftPlugin& p) {
            p.measured = PixelRect{10, 0, 0, 10};
        },
        [](ShiftPlugin& p) {
            p.measured = PixelRect{-2'000'000'000, 0, 2'000'000'000, 10};
        },
    };
    AddLayer(MakePattern(Format::IA8, 300, 260));
    auto const before = Snapshot();
    for (auto const& fault : faults) {
        auto const faulty = MakeCounted<ShiftPlugin>();
        fault(*faulty);
        EXPECT_EQ(Execute<RasterPluginFilterCommand>(faulty), Outcome::NotStacked);
        EXPECT_TRUE(Snapshot() == before);
    }

    // The plug-in is not kept by saving, so the loaded command has an empty description and cannot
    // be done.
    auto const loaded = LoadCommand(*controller, SaveCommand(*controller, RasterPluginFilterCommand(plugin)));
    EXPECT_EQ(loaded->GetDescription().ToString(), "");
    EXPECT_EQ(Execute(loaded), Outcome::NotStacked);

    // A bitmap whose delayed pixels fail to arrive stops the command as well.
    AddLayer(MakePattern(Format::IA8, 4, 4))->GetMutableBitmap()->SetDelayLoader([](bool const*) { return nullptr; });
    EXPECT_EQ(Execute<RasterPluginFilterCommand>(plugin), Outcome::NotStacked);
}

} // namespace
