/*
 * Checks the solarise effect from single pixel values up to its place in the undo history. Most
 * tests add a layer, set a selection, execute the command and compare the layer's pixels with
 * numbers worked out by hand, along with the outcome, the notifications or the storage that the
 * step holds. The tests share the fixture's controller, and several run more than once on it, so
 * they undo or take a baseline before measuring. The last test bypasses the command and drives
 * SolariseOp directly through ProcessEntry.
 */
#include "raster/effects/SelectionMask.h"
#include "raster/effects/solarise/RasterSolariseCommand.h"
#include "raster/effects/solarise/SolariseOp.h"
#include "raster/pipeline/driver/ProcessEntry.h"
#include "tests/support/RasterTest.h"

#include <cmath>
#include <cstring>
#include <utility>

using namespace Raster;
using namespace Testing;
using Commands::RasterSolariseCommand;
using Geometry::Transform;

namespace {

using Solarise = RasterTest;
using Boxes = std::vector<Kernel::RectT<double>>;

TEST_F(Solarise, FoldsColourAboveTheMiddleInEveryFormat)
{
    // The rows below are filled by position, and those that stop after the pixels take the
    // defaults for mask and channels.
    struct Case
    {
        Format format;
        Pixel before;
        Pixel after;
        // Rows that leave this at 0 expect the full fold, just as the row with 255 does, so 0 does
        // not mean unselected here.
        float mask = 0; ///< Of an 8-bit selection, whatever the layer's depth.
        int channels = AllChannels;
    };
    // A value above the middle becomes the maximum minus itself, so in 8 bits 129 gives 126 and
    // 200 gives 55, while 128 stays. Floats fold about 0.5, so 1.5 gives -0.5. The last channel is
    // alpha and never folds. A soft mask moves the value part of the way: 200 under 64 is 200 -
    // 145 * 64 / 255, about 163.6, stored as 164. Channel mask 5 selects the first and third
    // channels, and 8 the fourth.
    Case const cases[]{
        {Format::RGBA8, {128, 129, 200, 177}, {128, 126, 55, 177}},
        {Format::RGBA16, {32768, 32769, 65535, 40000}, {32768, 32766, 0, 40000}},
        {Format::RGBAUF, {0.5, 0.75, 1.5, 0.75}, {0.5, 0.25, -0.5, 0.75}},
        {Format::RGBAUF, {-0.0f, NAN, INFINITY, NAN}, {-0.0f, NAN, -INFINITY, NAN}},
        {Format::IA8, {255, 0}, {0, 0}},
        {Format::IA16, {40000, 50000}, {25535, 50000}},
        {Format::CMYKA8, {0, 127, 130, 200, 200}, {0, 127, 125, 55, 200}},
        {Format::LAB16, {1, 40000, 50000, 65535}, {1, 25535, 15535, 65535}},
        {Format::A8, {200}, {200}},
        {Format::A16, {60000}, {60000}},
        {Format::AF, {0.75}, {0.75}},
        {Format::RGBA8, {200, 100, 255, 128}, {164, 100, 191, 128}, 64},
        {Format::LAB16, {40000, 1000, 65535, 65535}, {32739, 1000, 32639, 65535}, 128},
        {Format::RGBAUF, {0.75, 0.25, 1.5, 1}, {0.65000004f, 0.25, 1.1f, 1}, 51},
        {Format::IA16, {32896, 65535}, {32832, 65535}, 64}, // Exact arithmetic would give 32831.
        {Format::RGBA8, {200, 200, 200, 200}, {55, 200, 55, 200}, 0, 5},
        {Format::CMYKA8, {200, 200, 200, 200, 200}, {200, 200, 200, 55, 200}, 255, 8},
    };
    for (Case const& test : cases) {
        // A row of 70 pixels holds two whole groups of 32 and 6 pixels over, so both the grouped
        // and the leftover pixels are checked.
        auto const bitmap = MakeBitmap(test.format, 70, 2, test.before);
        AddLayer(bitmap);
        SelectPixels(bitmap->GetBounds(), test.mask);
        controller->SetChannelMask(test.channels);
        EXPECT_EQ(Execute<RasterSolariseCommand>(), Outcome::Stacked);
        // One row holds NaN before and after, so this comparison has to accept NaN against NaN,
        // which float equality would not.
        EXPECT_TRUE(SamePixels(*bitmap, *MakeBitmap(test.format, 70, 2, test.after)));
        EXPECT_EQ(InvalidatedRects(), (Boxes{{0, 0, 70, 2}}));
    }
}

TEST_F(Solarise, ChangesEverySelectedLayerInOneStep)
{
    auto const large = AddLayer(MakeBitmap(Format::IA8, 300, 260, {200, 77}));
    auto const small = AddLayer(MakePattern(Format::RGBAUF, 5, 5), Transform::Translation(10, 20));
    // The shape stands between the two layers in the selection; it must neither stop the command
    // nor add a rectangle to the invalidated ones.
    Select({large, AddRectangle(spread, "shape"), small});

    // Creates the command through its registered tag instead of its type, so the registration is
    // checked along with the effect.
    auto const command =
        CachedInterfaceCast<DocumentCommand>(Kernel::ClassProperties::Find("Slze"_tag)->CreateObject());
    EXPECT_EQ(command->GetDescription(), CommandDescription("Solarise"));
    // Works on a clone, which shows that cloning yields a command that is complete in itself.
    CheckLifeCycle(command->Clone());
    EXPECT_TRUE(SamePixels(*large->GetBitmap(), *MakeBitmap(Format::IA8, 300, 260, {55, 77})));
    EXPECT_EQ(PixelAt(*small->GetBitmap(), 0, 0)[3], 150.0f / 256);
    EXPECT_EQ(PixelAt(*small->GetBitmap(), 0, 4)[2], 104.0f / 256);
    EXPECT_EQ(NotificationNames(), (Strings{"InvalidateDocument", "NodesDataChanged"}));
    // The second rectangle is the 5 by 5 layer moved by 10 and 20, so the rectangles are in spread
    // coordinates.
    EXPECT_EQ(InvalidatedRects(), (Boxes{{0, 0, 300, 260}, {10, 20, 15, 25}}));
}

TEST_F(Solarise, GroupsFollowTheLayerAndEndWithTheSelectionsBox)
{
    // Whole groups of 32 are blended as a whole, so their transparent pixels lose their colour; the pixels of the box
    // outside them are taken one by one, and those outside the box stay.
    Pixel const hidden{100, 150, 200, 0};
    auto const bitmap = MakeBitmap(Format::RGBA8, 96, 1, hidden);
    AddLayer(bitmap);
    // The outermost selected pixels, 16 and 79, make the box run from 16 to 80. Of the groups of
    // 32 only 32 to 63 lies wholly inside it.
    SelectPixels(
        MakeBitmap(Format::A8, 96, 1, [](int x, int) { return Pixel{x == 16 || x == 40 || x == 79 ? 255.f : 0}; }));
    CheckLifeCycle(MakeCounted<RasterSolariseCommand>());
    // Pixels 16 and 79 fold 150 to 105 and 200 to 55 but keep their alpha of 0. All of 32 to 63
    // becomes zero, though only pixel 40 is selected there. The unselected pixels 17 to 31 and 64
    // to 78 keep their colour.
    EXPECT_TRUE(HasPixels(*bitmap, [&](int x, int) {
        return x == 16 || x == 79 ? Pixel{100, 105, 55, 0} : x / 32 == 1 ? Pixel(4) : hidden;
    }));
    EXPECT_EQ(InvalidatedRects(), (Boxes{{16, 0, 80, 1}}));
}

TEST_F(Solarise, FindsTheSelectionOnAMovedLayer)
{
    auto const bitmap = MakeBitmap(Format::IA16, 100, 100, {65535, 65535});
    auto const layer = AddLayer(bitmap, Transform::Translation(50, 20));
    // Ties four results to one rectangle: the measured area, the outcome, whether notifications
    // came, and the changed pixels. Full white folds to 0, so each changed pixel stands out.
    auto const expectChanged = [&](PixelRect const& rect) {
        EXPECT_EQ(Commands::GetSelectedLayerRect(*controller, *layer), rect);
        EXPECT_EQ(Execute<RasterSolariseCommand>(), rect.IsEmpty() ? Outcome::NotStacked : Outcome::Stacked);
        EXPECT_EQ(notifications.empty(), rect.IsEmpty());
        EXPECT_TRUE(HasPixels(*bitmap, [&](int x, int y) { return Pixel{Inside(rect, x, y) ? 0 : 65535.f, 65535}; }));
        // Brings back the white pixels, which the next call takes as its starting point.
        Undo();
    };
    SelectPixels({60, 30, 70, 40});
    expectChanged({10, 10, 20, 20});
    SelectPixels({200, 200, 210, 210});
    expectChanged({});
    // This selection ends exactly where the layer begins, at x = 50. The area has no width but
    // keeps its rows, 30 - 20 = 10 to 20, and the comparison expects just these numbers.
    SelectPixels({40, 30, 50, 40});
    expectChanged({0, 10, 0, 20});
    // Relative to the layer the box ends at 80 - 50 = 30 and 60 - 20 = 40, and its start is
    // clipped to the layer's corner.
    controller->SetRasterSelection(SelectionRasterNode::CreateSelectAll({0, 0, 80, 60}));
    expectChanged({0, 0, 30, 40});

    // A coarse float mask on a stretched layer.
    layer->SetTransform({2, 0, 50, 0, 1, 20});
    // The middle mask pixel covers x from 70 to 90 and y from 30 to 35 in the spread. The layer is
    // stretched to twice its width from x = 50, so that is columns 10 to 20 and rows 10 to 15. The
    // other pixels hold negative zero, which must count as unselected.
    SelectPixels(MakeBitmap(Format::AF, 3, 1, [](int x, int) { return Pixel{x == 1 ? 1.0f : -0.0f}; }),
                 {20, 0, 50, 0, 5, 30});
    expectChanged({10, 10, 20, 15});
}

TEST_F(Solarise, KeepsOnlyTheTilesWhosePixelsChanged)
{
    // Solarise folds what lies above the middle and leaves alpha alone: the effect writes every tile that the
    // selection touches, but the step keeps, in memory and in the file, only the planes of tiles that now differ.
    struct Case
    {
        std::string name;
        Bitmap bitmap;
        PixelRect selected;
        std::size_t tiles;
    };
    // Only the green value 200 at the given place lies above the middle. At (300, 280) it changes
    // one plane of one tile; at (-1, -1) it falls outside, and no pixel changes.
    auto const darkBut = [](int bx, int by) {
        return MakeBitmap(Format::RGBA8, 512, 300, [=](int x, int y) {
            return x == bx && y == by ? Pixel{10, 200, 10, 255} : Pixel{10, 20, 30, 255};
        });
    };
    // A tile here is 256 by 256 pixels of one channel. The layer of 512 by 300 has 2 by 2 tiles
    // with three colour planes each, which makes 12, as alpha is not kept.
    Case const cases[]{
        {"one pixel of one tile", darkBut(300, 280), {}, 1},
        {"no pixel", darkBut(-1, -1), {}, 0},
        {"colour alone", MakeBitmap(Format::RGBA8, 512, 300, Pixel{200, 210, 220, 230}), {}, 12},
        {"a selection within one tile", MakeBitmap(Format::IA8, 600, 300, {200, 255}), {300, 10, 364, 74}, 1},
    };
    // Subtracting the plain snapshot leaves what the history adds to the file. The whole-number
    // division drops what is left over below the size of a tile.
    auto const storedTiles = [&] {
        return (SaveDocumentAndHistory(*controller).size() - Snapshot().size()) / TileBytes;
    };
    for (Case const& test : cases) {
        SCOPED_TRACE(test.name);
        AddLayer(test.bitmap);
        if (test.selected.IsEmpty())
            controller->SetRasterSelection(nullptr);
        else
            SelectPixels(test.selected);
        // The clone shares its tiles' storage with the layer until one side is written, so a
        // difference in storage later marks a tile that the step replaced.
        auto const before = test.bitmap->Clone();
        // Earlier cases leave their steps in the history, so the count has to start from here and
        // not from zero.
        auto const storedBefore = storedTiles();
        // Tiles of the layer whose storage is not that of the earlier state: those that the step keeps.
        auto const countOtherTiles = [&](DynamicBitmap const& earlier) {
            std::size_t count = 0;
            for (std::size_t i = 0; i < earlier.GetTiles().size(); ++i)
                count += std::as_const(*test.bitmap).GetTiles()[i].PeekStorage() != earlier.GetTiles()[i].PeekStorage();
            return count;
        };
        auto const keptTiles = [&] { return countOtherTiles(*before); };

        // The outcome is Stacked even for the case in which no pixel changes; only the number of
        // kept tiles tells the cases apart.
        EXPECT_EQ(Execute<RasterSolariseCommand>(), Outcome::Stacked);
        EXPECT_EQ(keptTiles(), test.tiles);
        EXPECT_EQ(storedTiles() - storedBefore, test.tiles);
        // Once folded, nothing lies above the middle any more.
        auto const after = test.bitmap->Clone();
        EXPECT_EQ(Execute<RasterSolariseCommand>(), Outcome::Stacked);
        EXPECT_EQ(countOtherTiles(*after), 0u);
        EXPECT_EQ(storedTiles() - storedBefore, test.tiles);

        // Two steps were stacked, so two undos are needed. The layer must then hold the very
        // storage it had before, not merely equal bytes. The single redo brings back the first
        // step alone.
        Undo();
        Undo();
        EXPECT_TRUE(SamePixels(*test.bitmap, *before));
        EXPECT_EQ(keptTiles(), 0u);
        Redo();
        EXPECT_EQ(keptTiles(), test.tiles);
    }
}

TEST_F(Solarise, UnderASmallSelectionNotesAsMuchOnALayerTenTimesAsLarge)
{
    // A step that notes every tile of the layer costs what the layer holds, however little it writes.
    auto const notedOnLayerOfSide = [&](int side) {
        auto const bitmap = MakeBitmap(Format::RGBA8, side, side, {200, 100, 50, 255});
        AddLayer(bitmap);
        // The box lies within columns and rows 256 to 511, that is in one tile, whatever the side
        // of the layer.
        SelectPixels({300, 300, 364, 364});
        auto const before = Kernel::Rollback::CountNotedBytes();
        EXPECT_EQ(Execute<RasterSolariseCommand>(), Outcome::Stacked);
        auto const noted = Kernel::Rollback::CountNotedBytes() - before;
        EXPECT_TRUE(HasPixels(*bitmap, [](int x, int y) {
            bool const inside = x >= 300 && x < 364 && y >= 300 && y < 364;
            return inside ? Pixel{55, 100, 50, 255} : Pixel{200, 100, 50, 255};
        }));
        Undo();
        EXPECT_TRUE(SamePixels(*bitmap, *MakeBitmap(Format::RGBA8, side, side, {200, 100, 50, 255})));
        return noted;
    };
    notedOnLayerOfSide(640); // the first step of the history notes a little more
    auto const small = notedOnLayerOfSide(640);
    // A side of 2,000 against 640 gives nearly ten times the pixels, yet the count must match to
    // the byte.
    EXPECT_EQ(notedOnLayerOfSide(2'000), small);
}

TEST_F(Solarise, LoadsAPendingLayerOrReportsNoChange)
{
    Bitmap stored;
    auto const bitmap = MakeCounted<DynamicBitmap>(2, 2, Format::IA8);
    // The loader reads the local variable by reference, so it returns null now and the picture
    // once that has been assigned below.
    bitmap->SetDelayLoader([&](bool const*) { return stored; });
    AddLayer(bitmap);
    // Clears the dirty mark left by the setup, so that a mark found afterwards could only come
    // from the command.
    controller->GetQueue().MarkSaved();
    EXPECT_EQ(Execute<RasterSolariseCommand>(), Outcome::NotStacked);
    EXPECT_EQ(NotificationNames(), Strings{});
    EXPECT_FALSE(controller->GetQueue().IsDirty()) << "a step that changed nothing";

    stored = MakeBitmap(Format::IA8, 2, 2, {200, 255});
    // The failed load must not be final: the same layer is asked again and now gets its pixels.
    EXPECT_EQ(Execute<RasterSolariseCommand>(), Outcome::Stacked);
    EXPECT_EQ(PixelAt(*bitmap, 1, 1), (Pixel{55, 255}));
    Undo();
    EXPECT_TRUE(SamePixels(*bitmap, *stored));
}

TEST_F(Solarise, KeepsTheLayersMipmapsInStep)
{
    auto const bitmap = MakeBitmap(Format::IA8, 4, 4, {200, 255});
    bitmap->SetMipmapMode(MipmapMode::Immediate);
    bitmap->SetMipmapListener(1);
    AddLayer(bitmap);
    Execute<RasterSolariseCommand>();
    // All pixels are alike, so any averaging gives the same value at the smaller level, and 55
    // shows that the level was renewed after the fold.
    EXPECT_EQ(PixelAt(*bitmap->GetMipmap(1), 1, 1), (Pixel{55, 255}));
    Undo();
    EXPECT_EQ(PixelAt(*bitmap->GetMipmap(1), 1, 1), (Pixel{200, 255}));
}

TEST(SolariseTiles, HandsOnTheSourcesAlphaPlanesOfWholeTilesAndWritesWhatTheRowsWould)
{
    // A whole tile takes the source's storage for the alpha that solarise leaves alone, whatever the destination held;
    // the tiles at the edge and those of a rectangle that cuts them go row by row. The bytes are those of the rows
    // written into a buffer.
    for (FormatInfo const& info : Formats) {
        SCOPED_TRACE(info.name);
        // One whole tile across and 37 columns of a second, with 258 rows: the tile in the corner
        // is whole, while those to the right never are.
        int const width = info.TileWidth() + 37;
        auto const source = MakeNoise(info.format, width, 258, 7);
        DynamicBuffer expected(width, 258, info.format);
        ASSERT_TRUE(ProcessIntoBuffer(SolariseOp(), expected, *source, {}));
        // The second rectangle leaves out only column 0, which is enough to cut the first tile and
        // force it row by row.
        for (PixelRect const rect : {source->GetBounds(), PixelRect{1, 0, width, 258}}) {
            // Another seed than the source's, so a pixel that was wrongly written or wrongly
            // skipped shows up.
            auto const destination = MakeNoise(info.format, width, 258, 8);
            auto const before = destination->Clone();
            ProcessContext context{{&rect}, AllChannels};
            ProcessEntry(SolariseOp(), *destination, *source, context);

            DynamicBuffer written(width, 258, info.format);
            DynamicBuffer old(width, 258, info.format);
            ASSERT_TRUE(ProcessIntoBuffer(Copy(), written, *destination, {}));
            ASSERT_TRUE(ProcessIntoBuffer(Copy(), old, *before, {}));
            for (int y = 0; y < 258; ++y) {
                for (int x = 0; x < width; ++x) {
                    // Inside the rectangle the folded source is expected, outside it the
                    // destination's earlier pixels.
                    auto const* const from = Inside(rect, x, y) ? &expected : &old;
                    ASSERT_EQ(std::memcmp(written.GetPixel(x, y), from->GetPixel(x, y), info.PixelSize()), 0)
                        << x << ", " << y;
                }
            }
            auto const alpha = info.AlphaChannel();
            bool const whole = rect == source->GetBounds();
            // Storage is shared only if the rectangle covers the whole tile, so the comparison
            // must be true for the full bounds and false for the cut ones.
            EXPECT_EQ(destination->GetConstTile(alpha, 0, 0).PeekStorage() ==
                          source->GetConstTile(alpha, 0, 0).PeekStorage(),
                      whole);
            // Beyond the width of one tile the source has no whole tile.
            EXPECT_NE(destination->GetConstTile(alpha, 1, 0).PeekStorage(),
                      source->GetConstTile(alpha, 1, 0).PeekStorage());
            // A format with one channel has only alpha, so there is no colour plane to check.
            // Elsewhere the fold has to give the destination new colour storage, distinct from
            // what its earlier clone still holds.
            if (info.channels > 1) {
                EXPECT_NE(destination->GetConstTile(0, 0, 0).PeekStorage(),
                          before->GetConstTile(0, 0, 0).PeekStorage());
            }
        }
    }
}

} // namespace
