/*
 * Compares the two copies that change the pixel format, ConvertingCopy and CopyBackFormatDispatch,
 * with results obtained another way. ConvertingCopy runs through ProcessEntry for each pair of
 * formats and must match ConvertFormatOrProfile. CopyBackFormatDispatch reports by its return
 * value whether it copied, so its tests check that value together with the pixels, the tile
 * storage and the mipmap listeners.
 */
#include "raster/pipeline/ConvertingCopy.h"

#include "platform/raster/BitmapConversion.h"
#include "raster/pipeline/driver/CopyBack.h"
#include "raster/pipeline/driver/ProcessEntry.h"
#include "tests/support/Pixels.h"

using namespace Raster;
using namespace Testing;

namespace {

TEST(ConvertingCopy, GivesThePlatformsResultForEveryPair)
{
    for (FormatInfo const& from : Formats) {
        auto const source = MakeNoise(from.format, 300, 2);
        for (FormatInfo const& to : Formats) {
            SCOPED_TRACE(std::string(from.name) + " to " + std::string(to.name));
            DynamicBitmap destination(300, 2, to.format);
            ProcessContext context;
            // An alpha-only source has no colour to convert, so it is accepted only when the
            // destination has its own format.
            if (from.IsAlphaOnly() && from.format != to.format) {
                EXPECT_THROW(ProcessEntry(ConvertingCopy(), destination, *source, context), FormatException);
                continue;
            }
            ProcessEntry(ConvertingCopy(), destination, *source, context);
            EXPECT_TRUE(SamePixels(destination, *ConvertFormatOrProfile(*source, {}, to.format, {})));
        }
    }
}

TEST(CopyBack, CropsALargerSourceAndSharesTilesOnlyOfTheSameFormat)
{
    auto const source = MakePattern(Format::IA8, 270, 260);
    DynamicBitmap same(256, 256, Format::IA8);
    EXPECT_TRUE(CopyBackFormatDispatch(*source, same));
    // Equal storage addresses show that the tile was shared and not copied pixel by pixel.
    EXPECT_EQ(same.GetConstTile(0, 0, 0).PeekStorage(), source->GetConstTile(0, 0, 0).PeekStorage());

    DynamicBitmap wider(256, 256, Format::IA16);
    EXPECT_TRUE(CopyBackFormatDispatch(*source, wider));
    // The expected pattern is made directly at 256 by 256 in the wider format, so this relies on
    // MakePattern giving matching values in both formats and at both sizes.
    EXPECT_TRUE(SamePixels(wider, *MakePattern(Format::IA16, 256, 256)));
}

TEST(CopyBack, ReadsTheLevelOfAMipmapOnlySource)
{
    DynamicBitmap source(5, 3, Format::IA8);
    source.SetMipmapOnly(true);
    DynamicBitmap destination(5, 3, Format::RGBA8);
    // Without any level there is nothing to read from a source that is marked as mipmap only.
    EXPECT_FALSE(CopyBackFormatDispatch(source, destination));

    // Level sizes round up: 5 by 3 halves to 3 by 2, and destination pixel (4, 2) reads level
    // pixel (2, 1).
    auto const level = MakePattern(Format::IA8, 3, 2);
    source.SetMipmap(1, level);
    EXPECT_TRUE(CopyBackFormatDispatch(source, destination));
    EXPECT_TRUE(HasPixels(destination, [&](int x, int y) {
        Pixel const grey = PixelAt(*level, x / 2, y / 2);
        return Pixel{grey[0], grey[0], grey[0], grey[1]};
    }));
}

TEST(CopyBack, RefusesASmallSourceAndAlphaOnlyFormats)
{
    // The first is too narrow, the second is wide enough but too short, and the third has the
    // right size but only alpha.
    for (auto const& source :
         {MakeNoise(Format::RGBA8, 7, 8), MakeNoise(Format::IA16, 9, 7), MakeNoise(Format::A8, 8, 8)}) {
        auto const destination = MakePattern(Format::RGBA8, 8, 8);
        destination->SetMipmapMode(MipmapMode::Manual);
        destination->SetMipmapListener(1, {.ready = true});
        EXPECT_FALSE(CopyBackFormatDispatch(*source, *destination));
        EXPECT_TRUE(SamePixels(*destination, *MakePattern(Format::RGBA8, 8, 8)));
        // Even a refused copy marks the level as out of date over the whole destination, although
        // the pixels stay as they were.
        EXPECT_EQ(destination->GetMipmapListeners().at(1), (MipmapListener{false, {0, 0, 8, 8}}));
    }
    auto const mask = MakePattern(Format::A8, 8, 8);
    EXPECT_FALSE(CopyBackFormatDispatch(*MakeNoise(Format::RGBA8, 8, 8), *mask));
    EXPECT_TRUE(SamePixels(*mask, *MakePattern(Format::A8, 8, 8)));
}

} // namespace
