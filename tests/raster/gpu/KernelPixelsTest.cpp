// Each kernel costs a compilation, so the routes are combined rather than multiplied.

#include "raster/effects/solarise/SolariseOp.h"
#include "raster/pipeline/ConvertingCopy.h"
#include "raster/pipeline/driver/HardwareOrHost.h"
#include "raster/pipeline/driver/ProcessHardware.h"
#include "tests/raster/gpu/KernelFixture.h"

#include <cmath>

using namespace Raster;
using namespace Testing;

namespace {

constexpr int Width = 70; // More than one work group, and not a whole number of them.
constexpr int Height = 40;

// The tests write samples on a scale of 0 to 255 and multiply by this value over 255 to reach the
// format's own range.
float FullValueOf(Format format)
{
    return VisitSampleType(GetFormatInfo(format), []<class Sample>(Sample) -> float { return FullValue<Sample>; });
}

/// Unlike MakePattern's pixels, and never quite transparent, since the CPU drops colour under alpha 0 in places.
Bitmap MakeBackground(Format format)
{
    // Samples run from 2 to 255 on the scale of 0 to 255. Pixel (1, 1) has 2 + 73 = 75 in channel
    // 1, and pixel (0, 0) starts with 2, 43, 84.
    return MakeBitmap(format, Width, Height, [&](int x, int y) {
        Pixel pixel(GetFormatInfo(format).channels);
        for (int channel = 0; channel < std::ssize(pixel); ++channel)
            pixel[channel] = static_cast<float>(2 + (3 * x + 29 * y + 41 * channel) % 254) * FullValueOf(format) / 255;
        return pixel;
    });
}

/// Moved and stretched, with a row of each extreme. It ends above the destination's last rows.
Route ThroughSoftMask(Format format)
{
    auto const maskFormat = GetFormatInfo(format).maskFormat;
    auto const mask = MakeBitmap(maskFormat, Width + 5, 15, [&](int x, int y) {
        // Rows 3 and 4 hold nothing and full. The others stay between 2 and 253, so the extremes
        // occur in those two rows only.
        int const value = y == 3 ? 0 : y == 4 ? 255 : 2 + (17 * x + 5 * y) % 252;
        return Pixel{static_cast<float>(value) * FullValueOf(maskFormat) / 255};
    });
    // Takes a destination pixel to the mask: column x reads x + 5, and row y reads y / 2 - 1. Rows
    // 8 and 9 therefore meet the empty mask row, rows 10 and 11 the full one, and from row 32 on
    // there is no mask.
    return {.mask = mask, .maskTransform = {1, 0, 5, 0, 0.5, -1}};
}

// Both bitmaps must have the same size and format, as the loop takes its bounds from the first.
float LargestDifference(DynamicBitmap const& a, DynamicBitmap const& b)
{
    auto const left = ToBuffer(a);
    auto const right = ToBuffer(b);
    float largest = 0;
    for (int i = 0; i < a.GetWidth() * a.GetHeight(); ++i) {
        auto const first = PixelAt(left, i % a.GetWidth(), i / a.GetWidth());
        auto const second = PixelAt(right, i % a.GetWidth(), i / a.GetWidth());
        for (std::size_t channel = 0; channel < first.size(); ++channel) {
            float const difference = std::abs(first[channel] - second[channel]);
            // std::max would pass over a NaN and hide it, so it counts as infinite, and no
            // tolerance accepts that.
            largest = std::isnan(difference) ? INFINITY : std::max(largest, difference);
        }
    }
    return largest;
}

class KernelPixels : public testing::Test
{
protected:
    // Runs the operation on the CPU and on the device over equal backgrounds and compares the
    // results. The tolerance is in the destination's own sample units, and 0 asks for identical
    // pixels.
    void ExpectAsOnCpu(Operation const& operation, Format format, Bitmap const& source, Route const& route = {},
                       float tolerance = 0, Bitmap const& background = {})
    {
        SCOPED_TRACE(std::string(source->GetFormatInfo().name) + " to " + std::string(GetFormatInfo(format).name));
        // The background is not blank, so pixels that the route leaves out are checked as well:
        // they have to keep their old values.
        auto const expected = background ? background->Clone() : MakeBackground(format);
        auto const actual = expected->Clone();
        // The build writes a clone, so both real destinations still hold the plain background when
        // their turn comes.
        BuildKernels(device, [&] { Process(operation, expected->Clone(), source, route); });
        Process(operation, expected, source, route);
        // Exactly one kernel is asked for. Without this a run that fell back to the CPU would
        // pass, since its pixels are right.
        EXPECT_EQ(RunOn(device, [&] { Process(operation, actual, source, route); }), OneKernel);
        if (tolerance == 0)
            EXPECT_TRUE(SamePixels(*actual, *expected));
        else
            EXPECT_LE(LargestDifference(*actual, *expected), tolerance);
    }

    // New for each test, so a test can compare the number of builds with what it started itself.
    std::shared_ptr<TestDevice> const device = std::make_shared<TestDevice>();
};

class KernelFormats : public KernelPixels, public testing::WithParamInterface<FormatInfo>
{};

TEST_P(KernelFormats, GiveTheCpusPixelsBitForBit)
{
    Format const format = GetParam().format;
    auto const source = MakePattern(format, Width, Height);
    // The rectangle stops short of all four edges, so a store outside it would spoil the
    // background.
    ExpectAsOnCpu(SolariseOp(), format, source, {.rect = PixelRect{3, 2, 69, 37}});

    // The high bits would round the low ones away in a float.
    Route route = ThroughSoftMask(format);
    // ~2 has every bit but the second, so channel 1 keeps the background where there are at least
    // four channels.
    route.channels = GetParam().channels >= 4 ? ~2 : AllChannels;
    // The level has half of Width and Height, so the bitmap around it has the destination's size
    // and each source pixel serves two columns and two rows.
    ExpectAsOnCpu(Copy(), format, FromLevel(MakePattern(format, Width / 2, Height / 2)), route);
}

INSTANTIATE_TEST_SUITE_P(, KernelFormats, testing::ValuesIn(Formats),
                         [](auto const& test) { return std::string(test.param.name); });

// Declared here for the mask tests, with the default slope that the definition further down must
// not repeat.
Bitmap MakeRamp(Format format, int width, int height, float slope = 2);

/// Every third pixel is transparent but keeps a colour, which a blend would drop.
Bitmap MakeSeeThrough(Format format, int width, int height, int phase)
{
    auto const pattern = MakePattern(format, width, height);
    // The phase moves the transparent pixels. With phase 0 pixel (0, 0) is one of them, with phase
    // 1 it is (2, 0), so a source and a background of different phases are not transparent in the
    // same place.
    return MakeBitmap(format, width, height, [&](int x, int y) {
        Pixel pixel = PixelAt(*pattern, x, y);
        if ((x + y + phase) % 3 == 0)
            pixel.back() = 0;
        return pixel;
    });
}

/// Groups of 32 that mix nothing, partial and full values, groups wholly of each, and pixels outside any group.
/// A float mask also has values that a single pixel takes as nothing or as full, and a group does not.
Route ThroughMixedGroups(Format format)
{
    auto const maskFormat = GetFormatInfo(format).maskFormat;
    float const full = FullValueOf(maskFormat);
    bool const isFloat = maskFormat == Format::AF;
    auto const mask = MakeBitmap(maskFormat, 140, Height, [&](int x, int y) {
        int const column = x % 32;
        // The kind of group moves on by one with each row. In row 0 the four groups are of kinds 0
        // to 3 and the 12 columns left over are of kind 4, and row 1 starts with kind 1.
        switch ((x / 32 + y) % 5) {
        case 0: // mostly nothing
            return Pixel{column == 7 ? full / 3 : column == 20 ? full : 0};
        case 1: // mostly full
            return Pixel{column == 9 ? 0 : full};
        case 2:
            return Pixel{0};
        case 3:
            return Pixel{full};
        default: // nearly nothing and nearly full
            return Pixel{isFloat ? (column % 2 ? 1e-25f : 0.9999995f) : column % 2 ? 0 : full};
        }
    });
    // The rectangle is 134 pixels wide, four groups of 32 and 6 more, and starts at column 3, so
    // it cannot be divided into whole groups.
    return {.mask = mask, .rect = PixelRect{3, 1, 137, Height - 1}};
}

class KernelMasks : public KernelPixels, public testing::WithParamInterface<FormatInfo>
{};

TEST_P(KernelMasks, BlendMixedGroupsAsTheCpuDoes)
{
    Format const format = GetParam().format;
    bool const isFloat = GetParam().maskFormat == Format::AF;
    // The device computes positions in single precision, and so may sample a neighbour; ramps make that small.
    float const polarTolerance = isFloat ? 0.1f : 1;
    Route const route = ThroughMixedGroups(format);
    // Phase 1, where the sources have 0 or 2, so that a transparent source meets a background that
    // is not, and the reverse.
    auto const background = MakeSeeThrough(format, 140, Height, 1);
    ExpectAsOnCpu(SolariseOp(), format, MakeSeeThrough(format, 140, Height, 0), route, 0, background);
    ExpectAsOnCpu(Copy(), format, MakeSeeThrough(format, 140, Height, 2), route, 0, background);
    // The source is RGBA16 whatever the destination, so the blend follows a real conversion and
    // rounding may differ by one step.
    ExpectAsOnCpu(ConvertingCopy(), format, MakeSeeThrough(Format::RGBA16, 140, Height, 0), route, isFloat ? 1e-5f : 1,
                  background);
    // The gentler slope keeps the ramp in range over 140 columns: 139 * 1.8 is about 250, while
    // the default of 2 would reach 278.
    ExpectAsOnCpu(PolarOp<PolarToRectangularTransform>(SkewedPolarParams), format, MakeRamp(format, 140, Height, 1.8f),
                  route, polarTolerance, background);
    ExpectAsOnCpu(PolarOp<RectangularToPolarTransform>(SkewedPolarParams), format, MakeRamp(format, 140, Height, 1.8f),
                  route, polarTolerance, background);
}

INSTANTIATE_TEST_SUITE_P(, KernelMasks, testing::ValuesIn(Formats),
                         [](auto const& test) { return std::string(test.param.name); });

class KernelBuilds : public KernelPixels, public testing::WithParamInterface<FormatInfo>
{};

// Nothing is built beforehand here. The first round is declined and starts the builds, and the
// second finds them finished.
TEST_P(KernelBuilds, DeclineWhileTheyRunAndAreUsedOnceBuilt)
{
    Format const format = GetParam().format;
    SolariseOp const solarise;
    PolarOp<PolarToRectangularTransform> const polar(SkewedPolarParams);
    Copy const copy;
    struct Effect
    {
        // Only a reference, so the operations above have to outlive the array.
        Operation const& operation;
        Bitmap source;
        float tolerance;
    } const effects[]{
        {solarise, MakePattern(format, Width, Height), 0},
        {polar, MakeRamp(format, Width, Height), GetParam().maskFormat == Format::AF ? 0.1f : 1},
        {copy, FromLevel(MakePattern(format, Width / 2, Height / 2)), 0},
    };
    std::vector<Bitmap> expected;
    for (Effect const& effect : effects) {
        expected.push_back(MakeBackground(format));
        Process(effect.operation, expected.back(), effect.source);
        auto const actual = MakeBackground(format);
        // The device gets its own copy of the background. The declined run must leave on it just
        // what the CPU left on the expected one.
        EXPECT_EQ(RunOn(device, [&] { Process(effect.operation, actual, effect.source); }), OneDecline);
        EXPECT_TRUE(SamePixels(*actual, *expected.back())) << "the CPU's own";
    }
    WaitForKernelBuilds();
    // One build for each effect. All three were asked for before the wait, and the second round
    // must not need another.
    EXPECT_EQ(device->builds, 3);
    for (std::size_t i = 0; i < std::size(effects); ++i) {
        auto const actual = MakeBackground(format);
        EXPECT_EQ(RunOn(device, [&] { Process(effects[i].operation, actual, effects[i].source); }), OneKernel);
        EXPECT_LE(LargestDifference(*actual, *expected[i]), effects[i].tolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(, KernelBuilds, testing::ValuesIn(Formats),
                         [](auto const& test) { return std::string(test.param.name); });

TEST_F(KernelPixels, SolariseLeavesTheMiddleAlone)
{
    // The tolerance is 0, so the kernel has to make the CPU's choice on both sides of the step
    // from 32768 to 32769.
    ExpectAsOnCpu(SolariseOp(), Format::RGBA16, MakeBitmap(Format::RGBA16, Width, Height, {32768, 32769, 0, 40000}));
}

TEST_F(KernelPixels, EachBitStoresItsOwnChannel)
{
    for (Format const format : {Format::RGBA8, Format::CMYKA8, Format::A8}) {
        // 0 stores nothing, and bits past the last channel have to be ignored: 16 names no channel
        // of RGBA8, and for A8 none of these masks does. The device is still expected to run a
        // kernel for them.
        for (int const channels : {0, 2, 4, 8, 16, ~1})
            ExpectAsOnCpu(SolariseOp(), format, MakePattern(format, Width, Height), {.channels = channels});
    }
    // Eighteen masked runs share three programs, one for each format, so the channel mask must not
    // become part of the program.
    EXPECT_EQ(device->builds, 3);
}

TEST_F(KernelPixels, AMaskPlacedNowhereSelectsNothing)
{
    Route route = ThroughSoftMask(Format::A8);
    for (double const offset : {1e30, -1e30, std::nan("")}) {
        // None of these can become a pixel index: 1e30 is beyond any integer position, and a NaN
        // fails every comparison with a bound. Only the offset changes, and the rest of the mask's
        // route stays usable.
        route.maskTransform.tx = offset;
        ExpectAsOnCpu(Copy(), Format::A8, FromLevel(MakePattern(Format::A8, Width / 2, Height / 2)), route);
    }
}

TEST_F(KernelPixels, BuffersAreWindowsThatReadZeroOutside)
{
    auto const source = MakePattern(Format::CMYKA8, Width, Height);
    auto const thereAndBack = [](Bitmap const& pixels) {
        // The buffer is narrower than the bitmap and taller than it, so some of its rows have no
        // pixels to read.
        DynamicBuffer buffer(30, 50, Format::CMYKA8);
        ProcessIntoBuffer(Copy(), buffer, *pixels, {-2.5, 3});
        auto const result = MakeBackground(Format::CMYKA8);
        ProcessRequest request;
        // Both offsets have fractions, so the device has to round them as the CPU does, on the way
        // in and on the way out.
        ProcessEntry(Copy(), *result, buffer, request, {-9, 2.4});
        return std::pair(ToBitmap(buffer), result);
    };
    // Once from the bitmap's own pixels and once through a level, which a buffer has to read just
    // the same.
    for (Bitmap const& pixels : {source, FromLevel(source)}) {
        auto const expected = thereAndBack(pixels);
        std::pair<Bitmap, Bitmap> actual;
        BuildKernels(device, [&] { thereAndBack(pixels); });
        // One kernel fills the buffer and one writes it out. Turning the buffer into a bitmap
        // counts as neither.
        EXPECT_EQ(RunOn(device, [&] { actual = thereAndBack(pixels); }), KernelCounts{.run = 2});
        EXPECT_TRUE(SamePixels(*actual.first, *expected.first));
        EXPECT_TRUE(SamePixels(*actual.second, *expected.second));
    }
}

TEST_F(KernelPixels, OnePixelFillsABuffer)
{
    struct Fill : Copy
    {
        std::optional<OperationKernel> GetKernel(ProcessRun const&) const override
        {
            // Static, because the kernel keeps only a span of these bytes and is used after this
            // function has returned.
            static constexpr std::uint8_t samples[]{1, 2, 3, 4, 5};
            return OperationKernel{.sourcePixel = std::as_bytes(std::span(samples))};
        }
    } const fill;
    DynamicBuffer buffer(Width, Height, Format::CMYKA8);
    ProcessRequest request;
    // The CPU cannot make this pixel: only the device is asked.
    BuildKernels(device, [&] {
        // Calls the device's side directly, since the way through the host would fall back to Copy
        // on the CPU.
        ProcessHardware({fill, buffer, nullptr, {}, nullptr, AllChannels, buffer.GetBounds()});
    });
    ASSERT_EQ(RunOn(device, [&] { ProcessHardwareOrHost({fill, buffer}, request); }), OneKernel);
    // The five samples have to come out in every pixel in their order, one for each channel of
    // CMYKA8.
    EXPECT_TRUE(SamePixels(*ToBitmap(buffer), *MakeBitmap(Format::CMYKA8, Width, Height, {1, 2, 3, 4, 5})));
}

/// Slopes so gentle that a sub-sample which lands on a neighbour changes little. Alpha slopes too.
Bitmap MakeRamp(Format format, int width, int height, float slope)
{
    return MakeBitmap(format, width, height, [&](int x, int y) {
        Pixel pixel{slope * x, 3.0f * y, 200.0f - x - y, 100, 255.0f - x};
        // Five samples are made and the surplus ones before the alpha are dropped, so the last one
        // stays the alpha. RGBA8 loses only the 100, A8 keeps nothing but 255 - x, and CMYKA8
        // keeps all five.
        pixel.erase(pixel.begin() + GetFormatInfo(format).AlphaChannel(), pixel.end() - 1);
        return pixel;
    });
}

TEST_F(KernelPixels, PolarToRectangularIsWithinOneOfTheCpu)
{
    PolarOp<PolarToRectangularTransform> const polar(SkewedPolarParams);
    ExpectAsOnCpu(polar, Format::RGBA8, MakeRamp(Format::RGBA8, Width, Height), {}, 1);
    // A level of 35 by 20 makes a bitmap of 70 by 40, the size that the skewed parameters are
    // written for.
    ExpectAsOnCpu(polar, Format::A16, FromLevel(MakeRamp(Format::A16, 35, 20)), ThroughSoftMask(Format::A16), 1);
}

TEST_F(KernelPixels, RectangularToPolarIsWithinOneOfTheCpu)
{
    PolarOp<RectangularToPolarTransform> const polar(SkewedPolarParams);
    // Channel 1 is masked out, so it has to keep the background while the others get the
    // transformed samples.
    ExpectAsOnCpu(polar, Format::CMYKA8, MakeRamp(Format::CMYKA8, Width, Height), {.channels = ~2}, 1);
    ExpectAsOnCpu(polar, Format::IA16, FromLevel(MakeRamp(Format::IA16, 35, 20)), {}, 1);
}

struct Conversion
{
    Format from;
    Format to;
};

class KernelConversions : public KernelPixels, public testing::WithParamInterface<Conversion>
{};

TEST_P(KernelConversions, AreWithinOneOfTheCpu)
{
    auto const [from, to] = GetParam();
    // Only the float format gets values of its own: the first channel runs from -0.25 to about
    // 1.48 and the second up to 1.3, so the conversion has to limit them where the destination
    // cannot hold them.
    auto const source =
        from != Format::RGBAUF ? MakePattern(from, Width, Height) : MakeBitmap(from, Width, Height, [](int x, int y) {
            // Colour beyond either end of the range.
            return Pixel{x / 40.0f - 0.25f, y / 30.0f, 0.4f, y / 40.0f};
        });
    // One step of an integer sample is allowed for rounding. A float destination has no such step
    // and gets a small absolute limit.
    ExpectAsOnCpu(ConvertingCopy(), to, source, {}, GetFormatInfo(to).maskFormat == Format::AF ? 1e-6f : 1);
}

TEST_F(KernelPixels, ConvertNotANumberAsZeroToEveryFormat)
{
    auto const source = MakeBitmap(Format::RGBAUF, Width, Height, [](int x, int y) {
        Pixel pixel{x / 70.0f, y / 40.0f, 0.4f, 0.8f};
        // The sum of x and y picks the channel: a sum of 7 puts the NaN into channel 2, and a sum
        // of 8 into the alpha. A sum of 9 leaves 4, which comes back to channel 0 and writes its
        // own value there.
        pixel[(x + y) % 5 % 4] = (x + y) % 5 == 4 ? pixel[0] : NAN; // a NaN in each channel, and none
        return pixel;
    });
    for (Format const to : {Format::RGBA8, Format::RGBA16, Format::IA8, Format::IA16, Format::CMYKA8, Format::LAB16,
                            Format::A8, Format::A16, Format::AF})
        ExpectAsOnCpu(ConvertingCopy(), to, source, {}, GetFormatInfo(to).maskFormat == Format::AF ? 1e-6f : 1);
}

// Every text into and out of the common format, once.
constexpr Conversion Conversions[]{
    {Format::RGBAUF, Format::IA8},  {Format::RGBAUF, Format::IA16},   {Format::RGBA16, Format::CMYKA8},
    {Format::RGBA8, Format::LAB16}, {Format::CMYKA8, Format::RGBA16}, {Format::LAB16, Format::RGBA8},
    {Format::IA16, Format::RGBAUF}, {Format::IA8, Format::A16},       {Format::IA16, Format::A8},
    {Format::RGBA16, Format::AF},
};

INSTANTIATE_TEST_SUITE_P(, KernelConversions, testing::ValuesIn(Conversions), [](auto const& test) {
    // Both formats are in the name, because some of them are the source of more than one
    // conversion and the names of the tests have to differ.
    return std::string(GetFormatInfo(test.param.from).name) + "To" + std::string(GetFormatInfo(test.param.to).name);
});

} // namespace
