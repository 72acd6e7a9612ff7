/*
 * Runs the plain Copy operation through ProcessEntry, ProcessIntoBuffer and
 * ShareTilesFormatDispatch and checks the exact pixels it leaves. The helpers CopyInto and
 * CopyMasked wrap a rectangle, a channel mask and, for the latter, a mask binding into one call.
 * The masked tests use rows 80 pixels wide with the rectangle Row, so that one call goes through
 * pixels blended as a group, pixels blended singly and pixels that must stay untouched.
 */
#include "raster/pipeline/driver/ProcessEntry.h"
#include "tests/support/Pixels.h"

#include <cmath>

using namespace Raster;
using namespace Testing;
using Kernel::Affine;
using Kernel::MakeCounted;

namespace {

void CopyInto(DynamicBitmap& destination, DynamicBitmap const& source, PixelRect rect, int channels = AllChannels)
{
    // The context keeps a pointer to the rectangle, which is a parameter here and so lives until
    // the call is over.
    ProcessContext context{{&rect}, channels};
    ProcessEntry(Copy(), destination, source, context);
}

void CopyMasked(DynamicBitmap& destination, DynamicBitmap const& source, BitmapMaskBinding const& binding,
                PixelRect rect, int channels = AllChannels)
{
    ProcessContext context{{&rect}, channels};
    BitmapMaskArgs const mask{&binding};
    ProcessEntry(Copy(), destination, source, context, &mask);
}

/// Columns 32 to 63 are a group; the others go one by one.
constexpr PixelRect Row{5, 0, 70, 1};

Bitmap MakeRow(Format format, Pixel const& pixel)
{
    return MakeBitmap(format, 80, 1, pixel);
}

TEST(Copy, CarriesEveryBitOfEveryFormatThroughBuffersAndBitmaps)
{
    for (FormatInfo const& info : Formats) {
        // The extra 37 columns reach into a second, partly filled tile, so both whole and partial
        // tiles are covered.
        int const width = info.TileWidth() + 37;
        auto const noise = MakeNoise(info.format, width, 258);
        auto const first = MakeCounted<DynamicBitmap>(width, 258, info.format);
        // Cloned before the noise is written, so the second bitmap can get it only from the copy
        // further down.
        auto const second = first->Clone();
        DynamicBuffer result(width, 258, info.format);

        ProcessRequest request;
        // The noise travels from buffer to bitmap, from bitmap to bitmap and from bitmap to
        // buffer, and its bytes are compared at the end of the round.
        ProcessEntry(Copy(), *first, ToBuffer(*noise), request, {});
        CopyInto(*second, *first, first->GetBounds());
        ASSERT_TRUE(ProcessIntoBuffer(Copy(), result, *second, {}));
        EXPECT_TRUE(std::ranges::equal(result.GetBuffer(), BytesOf(*noise))) << info.name;
        EXPECT_EQ(second->GetConstTile(0, 0, 0).PeekStorage(), first->GetConstTile(0, 0, 0).PeekStorage());
    }
}

TEST(Copy, TranslatesToTheNearestPixelAndReadsZeroOutside)
{
    // Values start at 1, so a zero in the result can only come from outside the source.
    auto const source = MakeBitmap(Format::A16, 300, 1, [](int x, int) { return Pixel{x + 1.0f}; });
    // Each pair holds a shift and the whole number of pixels it must act as. Halves round up, so
    // 0.5 becomes 1 and -0.5 becomes 0, while -0.51 becomes -1. For 1e30 any number beyond the
    // width of 300 serves, since all pixels then read zero.
    std::pair<double, int> const shifts[]{{100, 100}, {-3, -3}, {0.5, 1}, {-0.5, 0}, {-0.51, -1}, {1e30, 1000}};
    for (auto const& shift : shifts) {
        SCOPED_TRACE(shift.first);
        auto const expected = [&](int x, int y) {
            return Pixel{Inside(source->GetBounds(), x + shift.second, y) ? x + shift.second + 1.0f : 0};
        };
        // The destination has two rows and the source one, so the second row reads outside for
        // each shift.
        DynamicBuffer buffer(300, 2, Format::A16);
        ProcessIntoBuffer(Copy(), buffer, *source, {shift.first, 0});
        EXPECT_TRUE(HasPixels(*ToBitmap(buffer), expected));

        // Filled with 7 to show that pixels without a source are overwritten with zero and not
        // left alone.
        auto const bitmap = MakeBitmap(Format::A16, 300, 2, Pixel{7});
        ProcessRequest request;
        ProcessEntry(Copy(), *bitmap, ToBuffer(*source), request, {shift.first, 0});
        EXPECT_TRUE(HasPixels(*bitmap, expected));
    }
}

TEST(Copy, UnwrittenAndMissingSourcePixelsAreZero)
{
    auto const destination = MakeBitmap(Format::A8, 300, 300, Pixel{7});
    constexpr PixelRect rect{1, 1, 299, 299};
    CopyInto(*destination, *MakeCounted<DynamicBitmap>(300, 300, Format::A8), rect);
    EXPECT_TRUE(HasPixels(*destination, [&](int x, int y) { return Pixel{Inside(rect, x, y) ? 0.0f : 7}; }));

    // The rectangle has its corners swapped and reaches past the bitmap on each side, so it must
    // be put in order and clipped; it then covers the whole destination.
    CopyInto(*destination, *MakeBitmap(Format::A8, 10, 10, Pixel{9}), {400, 400, -5, -5});
    EXPECT_TRUE(HasPixels(*destination, [](int x, int y) { return Pixel{x < 10 && y < 10 ? 9.0f : 0}; }));
}

TEST(Copy, WritesOnlyTheChosenChannelsEvenOfWholeTiles)
{
    auto const source = MakeBitmap(Format::CMYKA8, 256, 256, {10, 20, 30, 40, 50});
    auto const original = MakeBitmap(Format::CMYKA8, 256, 256, {1, 2, 3, 4, 5});
    // Bit n of the mask stands for channel n, counted from 0: 8 is the fourth channel, 16 the
    // fifth, 15 the first four. 32 matches no channel of this format, so nothing changes.
    std::pair<int, Pixel> const cases[]{
        {8, {1, 2, 3, 40, 5}}, {16, {1, 2, 3, 4, 50}}, {15, {10, 20, 30, 40, 5}}, {32, {1, 2, 3, 4, 5}}};
    for (auto const& [channels, expected] : cases) {
        auto const destination = original->Clone();
        CopyInto(*destination, *source, source->GetBounds(), channels);
        EXPECT_EQ(PixelAt(*destination, 255, 255), expected);
    }
    // The clones start out from this bitmap, so writing to them must not reach through to it.
    EXPECT_EQ(PixelAt(*original, 255, 255), (Pixel{1, 2, 3, 4, 5}));
}

TEST(MaskedCopy, BlendsAlikeInGroupsAndSinglePixels)
{
    struct Case
    {
        Format format;
        Pixel source;
        Pixel destination;
        float mask;
        Pixel expected;
        int channels = AllChannels;
    };
    // Colour is weighed by alpha. In the first case the source weighs 192 * 128 / 255 = 96.4 and
    // the destination 64 * 127 / 255 = 31.9; the new alpha is their sum, 128, and red is 255 *
    // 96.4 / 128.3 = 192. The second case writes only red and green, yet red is still 192, because
    // the unwritten alpha takes part in the sum. A mean of 212.5 becomes 212 in RGBA8 but 213 in
    // IA8 and CMYKA8, so the expected values are tied to the format.
    Case const cases[]{
        {Format::RGBA8, {255, 0, 0, 192}, {0, 0, 255, 64}, 128, {192, 0, 63, 128}},
        {Format::RGBA8, {255, 0, 0, 192}, {0, 0, 255, 64}, 128, {192, 0, 255, 64}, 3},
        {Format::RGBA8, {255, 255, 255, 255}, {0, 0, 0, 102}, 170, {212, 212, 212, 204}},
        {Format::IA8, {255, 255}, {0, 102}, 170, {213, 204}},
        {Format::CMYKA8, {255, 255, 255, 255, 255}, {0, 0, 0, 0, 102}, 170, {213, 213, 213, 213, 204}},
        {Format::RGBA16, {25535, 1000, 32768, 65535}, {1000, 60000, 30000, 65535}, 32768, {13268, 30500, 31384, 65535}},
        {Format::IA16, {15535, 65535}, {20000, 30000}, 16384, {18119, 38884}},
        {Format::RGBAUF, {2, 2, -2, 1}, {0.5, 0.5, 0.5, 0.5}, 0.5, {1.5, 1.5, -0.875f * (1 / 0.75f), 0.75}},
        {Format::A8, {100}, {200}, 128, {150}},
        {Format::A16, {1000}, {60000}, 16384, {45250}},
        {Format::AF, {0.2f}, {0.8f}, 0.25, {0.65000004f}},
    };
    for (Case const& test : cases) {
        auto const destination = MakeRow(test.format, test.destination);
        // A mask must have the mask format that belongs to the destination's format, as the last
        // test of this file shows.
        auto const mask = MakeRow(GetFormatInfo(test.format).maskFormat, {test.mask});
        CopyMasked(*destination, *MakeRow(test.format, test.source), {mask}, Row, test.channels);
        EXPECT_TRUE(HasPixels(*destination,
                              [&](int x, int y) { return Inside(Row, x, y) ? test.expected : test.destination; }));
    }
}

TEST(MaskedCopy, AMixedGroupBlendsAllItsPixels)
{
    auto const onlyColumn40 = [](Format format, float full) {
        return MakeBitmap(format, 80, 1, [=](int x, int) { return Pixel{x == 40 ? full : 0}; });
    };
    Pixel const hidden{100, 150, 200, 0};
    Pixel const opaque{1, 2, 3, 255};
    auto const destination = MakeRow(Format::RGBA8, hidden);
    CopyMasked(*destination, *MakeRow(Format::RGBA8, opaque), {onlyColumn40(Format::A8, 255)}, Row);
    // One selected pixel makes the whole group go through the blend. There a pixel with no alpha
    // on either side comes out as zero, so its hidden colour is lost, while single pixels with an
    // empty mask keep theirs.
    EXPECT_TRUE(HasPixels(*destination, [&](int x, int) {
        return x == 40 ? opaque : x / 32 == 1 ? Pixel(4) : hidden;
    }));

    // Neither side's infinity may leak into a pixel that takes nothing of it.
    auto const floats = MakeBitmap(Format::AF, 80, 1, [](int x, int) { return Pixel{x == 40 ? INFINITY : 0.25f}; });
    auto const source = MakeBitmap(Format::AF, 80, 1, [](int x, int) { return Pixel{x == 41 ? INFINITY : 0.5f}; });
    CopyMasked(*floats, *source, {onlyColumn40(Format::AF, 1)}, Row);
    // Zero times infinity is not a number, so weighing both sides blindly would spoil column 40,
    // where the destination is infinite, and column 41, where the source is.
    EXPECT_TRUE(HasPixels(*floats, [](int x, int) { return Pixel{x == 40 ? 0.5f : 0.25f}; }));
}

TEST(MaskedCopy, FloatMasksHaveAToleranceOnlyOutsideGroups)
{
    auto const destination = MakeRow(Format::AF, {0});
    CopyMasked(*destination, *MakeRow(Format::AF, {1}), {MakeRow(Format::AF, {0.9999995f})}, Row);
    // Single pixels take a mask this close to 1 as full and copy the source, whereas column 32
    // belongs to the group and is blended exactly.
    EXPECT_EQ(PixelAt(*destination, 31, 0), Pixel{1});
    EXPECT_EQ(PixelAt(*destination, 32, 0), Pixel{0.9999995f});
    EXPECT_EQ(PixelAt(*destination, 64, 0), Pixel{1});
}

TEST(MaskedCopy, ReadsTheMaskThroughItsTransform)
{
    // The transform leads from a destination pixel to a mask position, which is rounded down; the
    // rectangle holds the pixels that land on the only mask pixel. With the scale 0.25, column 3
    // gives 0.75 and is selected, and column 4 gives 1 and is not. The matrix swaps the axes: the
    // mask column is y - 2 and the row is x - 40, so only (40, 2) fits. Positions that are huge or
    // not a number select nothing.
    std::pair<Affine, PixelRect> const cases[]{
        {Affine::Translation(-10, 0), {10, 0, 11, 1}},
        {Affine::Translation(-10.75, -1), {11, 1, 12, 2}},
        {Affine::Scale(0.25, 0.5), {0, 0, 4, 2}},
        {{0, 1, -2, 1, 0, -40}, {40, 2, 41, 3}},
        {Affine::Translation(1e30, 0), {}},
        {Affine::Translation(NAN, 0), {}},
    };
    auto const source = MakeBitmap(Format::IA8, 70, 3, {9, 255});
    for (auto const& test : cases) {
        auto const destination = MakeBitmap(Format::IA8, 70, 3, {1, 255});
        CopyMasked(*destination, *source, {MakeBitmap(Format::A8, 1, 1, Pixel{255}), test.first}, source->GetBounds());
        EXPECT_TRUE(HasPixels(*destination, [&](int x, int y) {
            return Pixel{Inside(test.second, x, y) ? 9.0f : 1, 255};
        }));
    }
}

TEST(Copy, RefusesWrongFormatsAndAMissingMaskBeforeWriting)
{
    auto const destination = MakeRow(Format::A16, {1});
    auto const source = MakeRow(Format::A16, {2});
    auto const shallow = MakeRow(Format::A8, {255});
    EXPECT_THROW(CopyInto(*destination, *shallow, Row), FormatException);
    EXPECT_THROW(CopyMasked(*destination, *source, {shallow}, Row), FormatException);
    EXPECT_THROW(ShareTilesFormatDispatch(*destination, *shallow), FormatException);

    ProcessContext context;
    // A mask that is asked for but not bound is no exception: the run ends unprocessed instead of
    // copying without a mask.
    BitmapMaskArgs const unbound;
    ProcessEntry(Copy(), *destination, *source, context, &unbound);
    EXPECT_FALSE(context.processed);
    EXPECT_TRUE(SamePixels(*destination, *MakeRow(Format::A16, {1})));
}

} // namespace
