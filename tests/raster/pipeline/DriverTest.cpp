/*
 * Checks what the driver does around an operation: clipping, reporting, aborting, tile ownership,
 * delayed loading and the choice of a mipmap level. Simple operations, Copy and SolariseOp, run
 * through ProcessEntry with a ProcessContext that carries pointers to the rectangle, the flags and
 * the progress callback. The tests then look at the pixels, the processed flags, the listeners and
 * the storage. A context is often reused with changed fields, so the order of the steps within a
 * test matters.
 */
#include "platform/raster/Hardware.h"
#include "platform/raster/PixelAccessor.h"
#include "raster/effects/solarise/SolariseOp.h"
#include "raster/pipeline/driver/ProcessEntry.h"
#include "tests/support/Pixels.h"

using namespace Raster;
using namespace Testing;
using Kernel::MakeCounted;

namespace {

// Stores the coordinates as the two channels, so a wrong pixel tells where it was read.
Pixel Position(int x, int y)
{
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Builds a bitmap whose pixels are to be found only in level 1. That level must have half the
// size, rounded up, as in 151 by 4 for 301 by 7.
Bitmap MakeMipmapOnly(int width, int height, Bitmap const& level1)
{
    auto bitmap = MakeCounted<DynamicBitmap>(width, height, level1->GetFormat(), MipmapMode::OnDemand);
    bitmap->SetMipmap(1, level1);
    bitmap->SetMipmapOnly(true);
    return bitmap;
}

TEST(Driver, FallsBackToTheHostAndReportsIt)
{
    auto const source = MakeBitmap(Format::IA8, 100, 100, {1, 2});
    auto const destination = MakeCounted<DynamicBitmap>(100, 100, Format::IA8);
    auto const failures = Hardware::GetFailedKernels();

    // The rectangle begins at the right edge of a bitmap 100 wide, so nothing is left after
    // clipping. Such a run is neither processed nor counted as a failed kernel.
    PixelRect rect{100, 0, 200, 50};
    ProcessRequest copy;
    ProcessContext context{{&rect}, AllChannels, &copy};
    ProcessEntry(Copy(), *destination, *source, context);
    EXPECT_FALSE(context.processed);
    EXPECT_EQ(Hardware::GetFailedKernels(), failures);

    // The context points to this variable, so the next run sees the new value. Its corners are
    // swapped, and clipping leaves the pixels from 0 to 50.
    rect = {50, 50, -10, -10};
    context.channelMask = 1;
    ProcessEntry(Copy(), *destination, *source, context);
    EXPECT_TRUE(context.processed);
    EXPECT_FALSE(copy.processed) << "only a run on all channels reports back";
    EXPECT_EQ(Hardware::GetFailedKernels(), failures + 1);

    // IA8 has two channels, so 3 selects them all.
    context.channelMask = 3;
    ProcessEntry(Copy(), *destination, *source, context);
    EXPECT_TRUE(copy.processed);
}

TEST(Driver, AnAbortEndsAfterTheRow)
{
    // The second size is as high as a tile, the first is not, so the row limit is checked for
    // both.
    for (int const side : {100, TileHeight}) {
        auto const source = MakeBitmap(Format::A8, side, side, Pixel{9});
        auto const destination = MakeBitmap(Format::A8, side, side, Pixel{1});
        bool abort = false;
        // The progress callback raises the flag that the driver polls, so the abort arrives during
        // the run, once the first row is done.
        ProcessContext context{{nullptr, &abort, [](float, void* flag) { *static_cast<bool*>(flag) = true; }, &abort}};
        ProcessEntry(SolariseOp(), *destination, *source, context);
        EXPECT_TRUE(HasPixels(*destination, [](int, int y) { return Pixel{y == 0 ? 9.0f : 1}; }));
        // An abort must still release the tiles it was working on.
        EXPECT_FALSE(HasReferencedTiles(*destination) || HasReferencedTiles(*source));
    }
}

TEST(Driver, ReplacesAWholeTileOnlyOnceAllOfItIsWritten)
{
    // Solarising turns a bright value v into 65535 - v, so each of these becomes its own column
    // number.
    auto const bitmap = MakeBitmap(Format::IA16, 256, 256, [](int x, int y) { return Pixel{65535.0f - x, 1.0f * y}; });
    auto const original = bitmap->Clone();
    PixelRect const secondTile{128, 0, 256, 256};
    // Source and destination are the same bitmap and the callback throws midway. The finished rows
    // must not show, so the tile may be replaced only at the end.
    ProcessContext failing{{&secondTile, nullptr, [](float, void*) { throw Kernel::Exception("Failed"); }}};
    EXPECT_THROW(ProcessEntry(SolariseOp(), *bitmap, *bitmap, failing), Kernel::Exception);
    EXPECT_TRUE(SamePixels(*bitmap, *original));

    ProcessContext context{{&secondTile}};
    ProcessEntry(SolariseOp(), *bitmap, *bitmap, context);
    EXPECT_TRUE(HasPixels(*bitmap, [](int x, int y) { return Pixel{x < 128 ? 65535.0f - x : x, 1.0f * y}; }));
    // The clone was made before the run and must keep the old value, 65535 - 255 = 65280.
    EXPECT_EQ(PixelAt(*original, 255, 255), (Pixel{65280, 255}));
}

TEST(Driver, LoadsAPendingSourceUnlessToldToSkipIt)
{
    auto const source = MakeCounted<DynamicBitmap>(1, 1, Format::A8);
    source->SetDelayLoader([](bool const*) { return MakeBitmap(Format::A8, 1, 1, Pixel{9}); });
    auto const destination = MakeBitmap(Format::A8, 1, 1, Pixel{1});
    ProcessContext context{{.skipPendingSource = true}};
    ProcessEntry(Copy(), *destination, *source, context);
    // Skipping must neither start the loader nor write anything.
    EXPECT_TRUE(source->IsPendingDelayLoad());
    EXPECT_EQ(PixelAt(*destination, 0, 0), Pixel{1});

    context.skipPendingSource = false;
    ProcessEntry(Copy(), *destination, *source, context);
    EXPECT_EQ(PixelAt(*destination, 0, 0), Pixel{9});
}

TEST(Driver, ReadsAMipmapOnlySourceThroughItsReadyLevel)
{
    auto const source = MakeMipmapOnly(301, 7, MakeBitmap(Format::IA16, 151, 4, Position));
    auto const destination = MakeCounted<DynamicBitmap>(301, 7, Format::IA16, MipmapMode::Manual);
    bool notice = false;
    ProcessContext context{{.mipmapOnlyNotice = &notice}};
    ProcessEntry(Copy(), *destination, *source, context);
    // The level has 151 by 4 pixels, and the last destination pixel, (300, 6), reads its pixel
    // (150, 3).
    auto const enlarged = [](int x, int y) { return Position(x / 2, y / 2); };
    EXPECT_TRUE(HasPixels(*destination, enlarged));
    EXPECT_TRUE(notice);

    // Without a ready level nothing is written, yet the listeners hear of the whole request.
    source->SetMipmapListener(1, {.ready = false});
    destination->SetMipmapListener(2, {true, {50, 50, 60, 60}});
    PixelRect const rect{10, 2, 30, 40};
    context = {{&rect}};
    ProcessEntry(Copy(), *destination, *source, context);
    EXPECT_FALSE(context.processed);
    EXPECT_TRUE(HasPixels(*destination, enlarged));
    // The new rectangle is joined with the one already waiting: {50, 50, 60, 60} and {10, 2, 30,
    // 40} give {10, 2, 60, 60}.
    EXPECT_EQ(destination->GetMipmapListeners().at(2), (MipmapListener{false, {10, 2, 60, 60}}));
}

TEST(Driver, ScalesBuffersButNotMasksWithTheLevel)
{
    auto const source =
        MakeMipmapOnly(8, 6, MakeBitmap(Format::A8, 4, 3, [](int x, int y) { return Pixel{1.0f + x + 4 * y}; }));
    DynamicBuffer buffer(4, 2, Format::A8);
    ASSERT_TRUE(ProcessIntoBuffer(Copy(), buffer, *source, {5, 3}));
    // The translation counts in full-size pixels. Buffer pixel (0, 0) stands for (5, 3), which is
    // level pixel (2, 1) with the value 1 + 2 + 4 = 7. The last column stands for 8, which is
    // outside, and reads zero.
    float const expected[2][4]{{7, 8, 8, 0}, {11, 12, 12, 0}};
    EXPECT_TRUE(HasPixels(*ToBitmap(buffer), [&](int x, int y) { return Pixel{expected[y][x]}; }));

    auto const destination = MakeCounted<DynamicBitmap>(8, 6, Format::A8);
    BitmapMaskBinding const binding{MakeBitmap(Format::A8, 1, 1, Pixel{255})};
    BitmapMaskArgs const mask{&binding};
    ProcessContext context;
    ProcessEntry(Copy(), *destination, *source, context, &mask);
    // The mask has one pixel and is not enlarged with the level, so only (0, 0) is written and not
    // a block of four.
    EXPECT_TRUE(HasPixels(*destination, [](int x, int y) { return Pixel{x + y == 0 ? 1.0f : 0}; }));
}

TEST(Driver, BlendsAnEffectFromALevelThroughAFullSizeMask)
{
    struct Case
    {
        Format format;
        Pixel destination;
        Pixel level;
        float mask;
        Pixel expected;
    };
    // The level is solarised first and blended afterwards. In the first case red 240 becomes 15;
    // the source weighs 192 and the destination 64 * 63 / 255 = 15.8, so alpha is 208 and red is
    // (15 * 192 + 40 * 15.8) / 207.8 = 17.
    Case const cases[]{
        {Format::RGBA8, {40, 220, 90, 64}, {240, 100, 130, 255}, 192, {17, 109, 122, 208}},
        {Format::CMYKA8, {30, 60, 90, 120, 255}, {10, 250, 140, 129, 255}, 200, {14, 17, 110, 125, 255}},
        {Format::LAB16, {5000, 50000, 20000, 65535}, {60000, 30000, 40000, 65535}, 16384, {5134, 45000, 21384, 65535}},
        {Format::IA8, {100, 128}, {200, 255}, 64, {82, 160}},
        {Format::A16, {60000}, {1000}, 32768, {30500}},
    };
    for (Case const& test : cases) {
        // Half of each level pixel is selected, in groups and in single pixels.
        auto const source = MakeMipmapOnly(70, 2, MakeBitmap(test.format, 35, 1, test.level));
        BitmapMaskBinding const binding{MakeBitmap(GetFormatInfo(test.format).maskFormat, 70, 2,
                                                   [&](int x, int y) { return Pixel{(x + y) % 2 * test.mask}; })};
        BitmapMaskArgs const mask{&binding};
        auto const destination = MakeBitmap(test.format, 70, 2, test.destination);
        ProcessContext context;
        ProcessEntry(SolariseOp(), *destination, *source, context, &mask);
        EXPECT_TRUE(
            HasPixels(*destination, [&](int x, int y) { return (x + y) % 2 ? test.expected : test.destination; }));
    }
}

TEST(Driver, UsesTheLevelThatAnOperationChoosesOnlyWhenItIsUpToDate)
{
    struct Coarse : Copy
    {
        int ChooseMipmapLevel(DynamicBitmap const&) const override { return 1; }
    };
    auto const source = MakeBitmap(Format::A8, 2, 1, [](int x, int) { return Pixel{x * 100.0f}; });
    // 77 is not the mean of 0 and 100, so the result tells whether this level, the full size or a
    // rebuilt level was read.
    source->SetMipmap(1, MakeBitmap(Format::A8, 1, 1, Pixel{77}));
    auto const run = [&] {
        auto const destination = MakeCounted<DynamicBitmap>(2, 1, Format::A8);
        ProcessContext context;
        ProcessEntry(Coarse(), *destination, *source, context);
        return PixelAt(*destination, 1, 0);
    };
    EXPECT_EQ(run(), Pixel{77});
    source->SetMipmapListener(1, {.ready = false});
    // A level that is out of date is passed over and the full-size pixel is read.
    EXPECT_EQ(run(), Pixel{100});
    source->SetMipmapMode(MipmapMode::OnDemand);
    // On demand the level is made anew from both pixels: (0 + 100) / 2 = 50.
    EXPECT_EQ(run(), Pixel{50});
}

TEST(Driver, CommitsWholeTilesOfASourceOfTheSameSize)
{
    auto const source = MakeBitmap(Format::A16, 400, 300, Pixel{9});
    auto const destination = MakeBitmap(Format::A16, 400, 300, Pixel{1});
    PixelRect const rect{100, 0, 300, 10};
    // Whole tiles that the rectangle touches are taken, so columns 0 to 383 and rows 0 to 255
    // change although it covers much less.
    ShareTilesFormatDispatch(*destination, *source, {&rect});
    // A source of another size must leave the destination alone.
    ShareTilesFormatDispatch(*destination, *MakeBitmap(Format::A16, 200, 150, Pixel{5}));
    *PixelAccessor(*source).MoveTo(0, 0).Get<std::uint16_t>(0) = 3;

    // The source was written to after the sharing, yet the destination must still read 9 at (0,
    // 0).
    EXPECT_TRUE(HasPixels(*destination, [](int x, int y) { return Pixel{x < 384 && y < 256 ? 9.0f : 1}; }));
}

} // namespace
