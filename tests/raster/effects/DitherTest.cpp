/*
 * Checks the dithering of bitmaps to a palette on three levels: the command as run on a layer, the
 * search for the nearest palette colour, and the error diffusion run directly through
 * ProcessEntry. Expected pixels are written out by hand where the image is small, taken from a
 * second computation where two ways must agree, and reduced to a checksum for the one large image.
 * Colours in a palette have 16 bits per channel, whatever the format of the bitmap.
 */
#include "platform/raster/Hardware.h"
#include "raster/effects/dither/ErrorDiffusionDither.h"
#include "raster/effects/dither/RasterWebSafeDitherCommand.h"
#include "raster/pipeline/driver/ProcessEntry.h"
#include "tests/support/RasterTest.h"

using namespace Raster;
using namespace Testing;
using Commands::RasterWebSafeDitherCommand;

namespace {

using Dither = RasterTest;
using Boxes = std::vector<Kernel::RectT<double>>;
using Colour = DynamicPalette::Colour;

// The common CRC-32, bit by bit with the reflected polynomial: it starts from all ones and inverts
// the result, so no bytes at all give 0.
std::uint32_t Crc32(std::vector<std::byte> const& bytes)
{
    std::uint32_t crc = ~0u;
    for (std::byte const byte : bytes) {
        crc ^= std::to_integer<std::uint32_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc >> 1 ^ (crc & 1 ? 0xEDB88320 : 0);
    }
    return ~crc;
}

// Keeps the order of the colours, on which the choice between equally near ones depends.
DynamicPalette MakePalette(std::vector<Colour> const& colours)
{
    DynamicPalette palette;
    for (Colour const& colour : colours)
        palette.AddColour({Format::RGBA16, colour});
    return palette;
}

TEST_F(Dither, DiffusesAcrossTiles)
{
    auto const bitmap = MakeBitmap(Format::RGBA8, 300, 300, [](int x, int y) {
        return Pixel{float(x % 256), float(y % 256), float((x + 2 * y) % 256), (x + y) % 97 ? 255.0f : 254};
    });
    AddLayer(bitmap);
    // Created by its tag through the class registry, so that the registration is covered as well;
    // the other tests name the type.
    auto const command =
        CachedInterfaceCast<DocumentCommand>(Kernel::ClassProperties::Find("WSDC"_tag)->CreateObject());
    EXPECT_EQ(command->GetDescription(), CommandDescription("Websafe Dither"));
    CheckLifeCycle(command->Clone());
    // The life cycle check leaves the command done, so this is the checksum of the dithered
    // pixels.
    EXPECT_EQ(Crc32(BytesOf(*bitmap)), 0x380d5ef2u);
    EXPECT_EQ(InvalidatedRects(), (Boxes{{0, 0, 300, 300}}));
}

TEST_F(Dither, KeepsTheLayersFormat)
{
    struct Case
    {
        Format format;
        Pixel before;
        std::vector<Pixel> after; ///< One row.
    };
    // The web-safe levels are 13107 apart in 16 bits and 51 in 8, so 6553 goes to 0 and 6554 to
    // 13107. In the first row the errors are +20 in red and -20 in green, and each pixel comes out
    // alike; with green at 30 they are +20 and -21, and the row varies. The number of pixels in
    // "after" sets the width of the bitmap.
    Case const cases[]{
        {Format::RGBA8, {20, 31, 0, 255}, std::vector<Pixel>(4, {0, 51, 0, 255})}, // The errors cancel out.
        {Format::RGBA8, {20, 30, 0, 255}, {{0, 51, 0, 255}, {51, 0, 0, 255}, {0, 51, 0, 255}, {0, 0, 0, 255}}},
        {Format::RGBA16, {6553, 6554, 65535, 65535}, {{0, 13107, 65535, 65535}}},
        {Format::RGBA16, {65535, 65535, 65535, 65534}, {{0, 0, 0, 0}}},
        {Format::RGBAUF, {1.5, -0.25, 0.45f, 1}, {{1, 0, 0.4f, 1}}},
        {Format::RGBAUF, {1, 1, 1, 1.00001f}, {{1, 1, 1, 1}}},
        {Format::IA8, {128, 255}, {{153, 255}, {102, 255}}},
        {Format::IA16, {30000, 65535}, {{26214, 65535}}},
        {Format::CMYKA8, {0, 128, 255, 153, 255}, {{0, 128, 255, 153, 255}}},
        {Format::CMYKA8, {0, 0, 0, 0, 254}, {{0, 0, 0, 255, 0}}},
        {Format::LAB16, {64000, 33000, 33000, 65535}, {{65535, 32896, 32896, 65535}}},
    };
    for (Case const& test : cases) {
        auto const bitmap = MakeBitmap(test.format, static_cast<int>(test.after.size()), 1, test.before);
        AddLayer(bitmap);
        EXPECT_EQ(Execute<RasterWebSafeDitherCommand>(), Outcome::Stacked);
        EXPECT_TRUE(HasPixels(*bitmap, [&](int x, int) { return test.after[x]; }));
    }
}

TEST_F(Dither, BlendsThroughTheSelectionIntoEveryChannel)
{
    Pixel const before{20, 31, 0, 255};
    auto const bitmap = MakeBitmap(Format::RGBA8, 64, 1, before);
    AddLayer(bitmap, Geometry::Transform::Translation(5, 0));
    // The selection is in document coordinates and the layer is moved by 5, so document 10 to 19,
    // fully selected, is layer 5 to 14, and the half selected part is layer 15 to 24. There red
    // goes about half way from 20 to 0, which is 10, and green from 31 to 51, which is 41.
    SelectPixels(MakeBitmap(Format::A8, 30, 1, [](int x, int) { return Pixel{x < 10 ? 0 : x < 20 ? 255.0f : 128}; }));
    // Takes one channel out of the mask. The command must change the pixels just as if the mask
    // were full.
    controller->SetChannelMask(~1);
    CheckLifeCycle(MakeCounted<RasterWebSafeDitherCommand>());
    EXPECT_TRUE(HasPixels(*bitmap, [&](int x, int) {
        return x < 5 || x >= 25 ? before : x < 15 ? Pixel{0, 51, 0, 255} : Pixel{10, 41, 0, 255};
    }));
    EXPECT_EQ(InvalidatedRects(), (Boxes{{10, 0, 30, 1}}));

    // Lies beside the layer, so there is nothing to change and no step to undo.
    SelectPixels({200, 200, 210, 210});
    EXPECT_EQ(Execute<RasterWebSafeDitherCommand>(), Outcome::NotStacked);
}

TEST_F(Dither, LeavesALayerThatItCannotRead)
{
    auto const mipmapOnly = MakePattern(Format::RGBA8, 4, 4);
    mipmapOnly->SetMipmapOnly(true);
    for (auto const& bitmap : {MakePattern(Format::A8, 4, 4), MakePattern(Format::AF, 4, 4), mipmapOnly}) {
        auto const before = bitmap->Clone();
        AddLayer(bitmap);
        EXPECT_EQ(Execute<RasterWebSafeDitherCommand>(), Outcome::NotStacked);
        EXPECT_TRUE(SamePixels(*bitmap, *before));
    }

    auto const lost = MakeCounted<DynamicBitmap>(4, 4, Format::RGBA8);
    // The loader comes back with an empty bitmap, so the pixels cannot be had although the size
    // and format are known.
    lost->SetDelayLoader([](bool const*) { return Bitmap(); });
    AddLayer(lost);
    EXPECT_EQ(Execute<RasterWebSafeDitherCommand>(), Outcome::NotStacked);
}

TEST(NearestColour, TheCubeAgreesWithTheScan)
{
    DynamicPalette const palette = MakeWebSafePalette();
    ASSERT_EQ(palette.GetSize(), 217u);
    // Besides the two ends, takes the values on both sides of each midpoint between levels, such
    // as 6553 and 6554, where the choice switches and a rounding difference would show.
    std::vector<std::uint16_t> values{0, 65535};
    for (int middle = 6553; middle < 65535; middle += DynamicPalette::WebSafeStep)
        values.insert(values.end(), {std::uint16_t(middle), std::uint16_t(middle + 1)});
    for (auto const red : values) {
        for (auto const green : values) {
            for (auto const blue : values) {
                Colour const pixel{red, green, blue, 65535};
                ASSERT_EQ(NearestWebSafeColour(pixel), NearestPaletteColour(palette, pixel));
            }
        }
    }
    // One step short of opaque is enough to get the transparent entry instead of black.
    EXPECT_EQ(NearestPaletteColour(palette, {9, 9, 9, 65534}), Colour{});
}

TEST(NearestColour, TakesTheLastOfEqualsAndMatchesTransparencyFirst)
{
    auto const palette = MakePalette({{7, 7, 7, 0}, {100, 0, 0, 65535}, {0, 100, 0, 500}});
    // The second and third colours are both 100 away, and the later one wins. The first is nearer
    // but has alpha 0, so an opaque pixel passes it over.
    EXPECT_EQ(NearestPaletteColour(palette, {0, 0, 0, 65535}), (Colour{0, 100, 0, 500}));
    EXPECT_EQ(NearestPaletteColour(palette, {90, 0, 0, 1}), (Colour{100, 0, 0, 65535}));
    // The second entry has exactly this colour, but a transparent pixel goes to the transparent
    // entry.
    EXPECT_EQ(NearestPaletteColour(palette, {100, 0, 0, 0}), (Colour{7, 7, 7, 0}));
    EXPECT_THROW(ErrorDiffusionDither(DynamicPalette{}), Kernel::Exception);
}

TEST(ErrorDiffusion, StaysInItsRectangleAndSparesAClone)
{
    auto const paint = [](int x, int y) { return Pixel{x * 300.0f, y * 200.0f, 30000, 65535}; };
    auto const bitmap = MakeBitmap(Format::RGBA16, 140, 270, paint);
    auto const clone = bitmap->Clone();
    PixelRect const rect{120, 250, 135, 260};
    ProcessContext context{{&rect}};
    // The count runs on through the whole process, so just the difference tells what this call
    // added.
    auto const failedKernels = Hardware::GetFailedKernels();
    ProcessEntry(ErrorDiffusionDither(MakeWebSafePalette()), *bitmap, *bitmap, context);
    EXPECT_EQ(Hardware::GetFailedKernels(), failedKernels + 1);
    EXPECT_FALSE(HasReferencedTiles(*bitmap));
    EXPECT_TRUE(HasPixels(*clone, paint));

    // The same pixels on their own, through the scan.
    auto const part = MakeBitmap(Format::RGBA16, 15, 10, [&](int x, int y) { return paint(x + 120, y + 250); });
    // All the pixels are opaque, so this palette must lead to the same colours as the one used
    // above.
    DynamicPalette opaque;
    opaque.AddWebSafeColours();
    ProcessContext whole;
    ProcessEntry(ErrorDiffusionDither(opaque), *part, *part, whole);
    EXPECT_TRUE(HasPixels(
        *bitmap, [&](int x, int y) { return Inside(rect, x, y) ? PixelAt(*part, x - 120, y - 250) : paint(x, y); }));
}

TEST(ErrorDiffusion, ChoosesFromTheSourcesMipmapLevel)
{
    DynamicBitmap source(4, 2, Format::RGBA16);
    // Level 1 has half the size, so each of its pixels serves two columns and both rows of the
    // destination. The second holds 14000, which goes to 13107; the error of 893 is too small to
    // tip a neighbour over the midpoint.
    source.SetMipmap(1, MakeBitmap(Format::RGBA16, 2, 1, [](int x, int) { return Pixel{x * 14000.f, 0, 0, 65535}; }));
    source.SetMipmapOnly(true);
    auto const destination = MakePattern(Format::RGBA16, 4, 2);
    ProcessContext context;
    ProcessEntry(ErrorDiffusionDither(MakeWebSafePalette()), *destination, source, context);
    EXPECT_TRUE(HasPixels(*destination, [](int x, int) { return Pixel{x / 2 * 13107.f, 0, 0, 65535}; }));
}

} // namespace
