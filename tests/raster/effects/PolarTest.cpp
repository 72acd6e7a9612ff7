/*
 * Checks the two polar commands from the outside in: whole commands on layers, then the choice of
 * mipmap level, the mapping of positions and the supersampling sampler. The command tests put a
 * bitmap on a fresh spread, run the command and compare pixels or checksums. The lower tests hold
 * each fast route against a plain one that works point by point, and ask for equal bits or bytes,
 * not for nearness. An arithmetic change that alters rounding in one route alone will therefore
 * fail here.
 */
#include "platform/kernel/Numeric.h"
#include "platform/raster/PixelAccessor.h"
#include "platform/raster/WideVectors.h"
#include "raster/effects/polar/ArcTangentEstimate.h"
#include "raster/effects/polar/RasterPolarToRectangularCommand.h"
#include "raster/effects/polar/RasterRectangularToPolarCommand.h"
#include "raster/pipeline/SampleArithmetic.h"
#include "tests/support/RasterTest.h"

#include <numeric>
#include <random>

using namespace Raster;
using namespace Testing;
using Geometry::Transform;
using Unroll = Commands::RasterPolarToRectangularCommand;
using Wrap = Commands::RasterRectangularToPolarCommand;

namespace {

class Polar : public RasterTest
{
protected:
    /// Puts the bitmap on a new current spread, by default one of its own size.
    Bitmap Show(Bitmap const& bitmap, std::optional<Kernel::RectT<double>> box = {}, Transform const& transform = {})
    {
        // The geometry depends on the spread's size, so a test that passes no box gets a spread
        // that the untransformed bitmap fills exactly.
        spread = Add(document, MakeCounted<SpreadNode>(box.value_or(ToBox(bitmap->GetBounds()))));
        controller->SetCurrentSpread(spread);
        AddLayer(bitmap, transform);
        return bitmap;
    }

    template <class Command>
    Bitmap Apply(Bitmap const& bitmap, std::optional<Kernel::RectT<double>> box = {}, Transform const& transform = {})
    {
        // The command changes the clone in place, and the caller's bitmap stays as it was for
        // comparison or for another run.
        auto const result = Show(bitmap->Clone(), box, transform);
        Execute<Command>();
        return result;
    }
};

Bitmap MakeGrid(std::array<float, 16> const& values)
{
    // The values are listed row by row, as they appear in the picture.
    return MakeBitmap(Format::A8, 4, 4, [&](int x, int y) { return Pixel{values[4 * y + x]}; });
}

Bitmap MakeRamp()
{
    // The sixteen pixels run from 0 to 240 in steps of 16, so each value tells which pixel it came
    // from.
    return MakeBitmap(Format::A8, 4, 4, [](int x, int y) { return Pixel{16.0f * (4 * y + x)}; });
}

TEST_F(Polar, BothCommandsAreRegisteredAndUndoable)
{
    auto const check = [&](Kernel::ClassUID uid, char const* description, Bitmap const& expected) {
        // The command is made through its class tag, so this also fails when the class is not
        // registered.
        auto const command = CachedInterfaceCast<DocumentCommand>(Kernel::ClassProperties::Find(uid)->CreateObject());
        EXPECT_EQ(command->GetDescription(), CommandDescription(description));
        auto const bitmap = Show(MakeRamp());
        CheckLifeCycle(command->Clone());
        EXPECT_TRUE(SamePixels(*bitmap, *expected));
    };
    check("PoRR"_tag, "Polar To Rectangular",
          MakeGrid({99, 147, 160, 119, 83, 144, 160, 109, 54, 153, 192, 100, 32, 164, 211, 89}));
    check("RRPo"_tag, "Rectangular To Polar",
          MakeGrid({192, 177, 220, 240, 177, 82, 120, 212, 184, 84, 86, 194, 208, 180, 191, 221}));
}

TEST_F(Polar, TakesItsGeometryFromTheSizeOfTheSpread)
{
    auto const expected = MakeGrid({125, 125, 176, 176, 111, 101, 164, 174, 63, 88, 149, 201, 38, 54, 139, 224});
    // The three calls describe the same geometry. Moving the spread changes nothing, and a 16 by
    // 16 spread seen from a layer scaled by 2 and 4 is 16 / 2 = 8 by 16 / 4 = 4 of the layer's
    // pixels.
    EXPECT_TRUE(SamePixels(*Apply<Unroll>(MakeRamp(), {{0, 0, 8, 4}}), *expected));
    EXPECT_TRUE(SamePixels(*Apply<Unroll>(MakeRamp(), {{100, -50, 108, -46}}), *expected));
    EXPECT_TRUE(SamePixels(*Apply<Unroll>(MakeRamp(), {{0, 0, 16, 16}}, Transform::Scale(2, 4)), *expected));

    auto const pattern = MakePattern(Format::IA16, 4, 4);
    auto const corner = MakeBitmap(Format::IA16, 4, 4, PixelAt(*pattern, 0, 0));
    // With an empty spread each position falls on the first pixel, which then fills the layer.
    EXPECT_TRUE(SamePixels(*Apply<Unroll>(pattern, Kernel::RectT<double>{}), *corner));
    EXPECT_TRUE(SamePixels(*Apply<Wrap>(pattern, Kernel::RectT<double>{}), *corner));
}

TEST_F(Polar, GivesKnownPicturesAcrossTiles)
{
    struct Case
    {
        Format format;
        std::uint32_t unrolled;
        std::uint32_t wrapped;
    };
    // The checksums cover the raw bytes, so a single sample that rounds differently in either
    // command changes them.
    Case const cases[]{
        {Format::RGBA8, 0x878c68ba, 0x08470a2a},
        {Format::LAB16, 0xc5c276ea, 0xa24cb820},
        {Format::CMYKA8, 0x0a1464bb, 0x3e1a23be},
        {Format::A8, 0xc92ce7ab, 0xcb8c1cf1},
    };
    for (Case const& test : cases) {
        auto const pattern = MakePattern(test.format, 300, 260);
        EXPECT_EQ(Crc32(BytesOf(*Apply<Unroll>(pattern))), test.unrolled) << pattern->GetFormatInfo().name;
        EXPECT_EQ(Crc32(BytesOf(*Apply<Wrap>(pattern))), test.wrapped) << pattern->GetFormatInfo().name;
        EXPECT_FALSE(HasReferencedTiles(*pattern));
    }
}

TEST_F(Polar, BlendsThroughTheSelectionAndReportsTheWholeLayer)
{
    // The last row is opaque red and the rest half clear. Two clear pixels beside the upper
    // corners still carry a colour, which shows whether the command writes them.
    Painter const paint = [](int x, int y) {
        bool const hidden = y == 0 && (x == 1 || x == 98);
        return y == 39 ? Pixel{200, 0, 0, 255} : hidden ? Pixel{9, 9, 9, 0} : Pixel{100, 50, 50, 128};
    };
    auto const layer = MakeBitmap(Format::RGBA8, 100, 40, paint);
    auto const expectCorners = [&](Pixel const& corner, Pixel const& besideFirst) {
        EXPECT_TRUE(HasPixels(*Apply<Wrap>(layer), [&](int x, int y) {
            return y == 0 && x % 99 == 0 ? corner : y == 0 && x == 1 ? besideFirst : paint(x, y);
        }));
        EXPECT_EQ(InvalidatedRects(), (std::vector<Kernel::RectT<double>>{{0, 0, 100, 40}}));
    };
    // The selection is at 128 in the two upper corners and empty elsewhere.
    SelectPixels(MakeBitmap(Format::A8, 100, 1, [](int x, int) { return Pixel{x % 99 == 0 ? 128.0f : 0}; }));
    // The corner takes its new value from the opaque last row. Alpha becomes 128 + 127 * 128 /
    // 255, about 192. Colours are blended by their alpha, so red is about (50 * 127 + 200 * 128) /
    // 255 = 125 before the division by alpha, and 167 after it. The clear pixel at x = 1 loses its
    // hidden colour, the one at x = 98 keeps it.
    expectCorners({167, 17, 17, 192}, {0, 0, 0, 0});
    controller->SetChannelMask(1);
    // With the first channel alone, red still comes to 167, but green, blue and alpha keep their
    // old values. The clear pixel likewise loses only its red.
    expectCorners({167, 50, 50, 128}, {0, 9, 9, 0});
}

TEST_F(Polar, ASelectedPartIsThatPartOfTheWholePicture)
{
    auto const pattern = MakePattern(Format::IA16, 300, 8);
    auto const whole = Apply<Unroll>(pattern);
    PixelRect const part{100, 2, 290, 5};
    SelectPixels(part);
    // Positions must not depend on where the selected part starts, or the part would differ from
    // the same area of the full run.
    EXPECT_TRUE(HasPixels(*Apply<Unroll>(pattern),
                          [&](int x, int y) { return PixelAt(Inside(part, x, y) ? *whole : *pattern, x, y); }));
}

TEST_F(Polar, ReadsAMipmapLevelOnlyWhenItIsNeededAndUpToDate)
{
    Transform const shear{1, 1, 0, 1, 2, 0};
    // Parentheses mean five channels of 10 here. The level set below holds 77, so the result tells
    // which of the two was read.
    auto const bitmap = MakeBitmap(Format::CMYKA8, 8, 8, Pixel(5, 10));
    auto const expect = [&](Transform const& transform, Pixel const& everywhere) {
        auto const expected = MakeBitmap(Format::CMYKA8, 8, 8, everywhere);
        EXPECT_TRUE(SamePixels(*Apply<Unroll>(bitmap, {}, transform), *expected));
        EXPECT_TRUE(SamePixels(*Apply<Wrap>(bitmap, {}, transform), *expected));
    };
    expect(shear, Pixel(5, 10));
    bitmap->SetMipmap(1, MakeBitmap(Format::CMYKA8, 4, 4, Pixel(5, 77)));
    // An enlarged layer reads its full-size pixels although a level is there.
    expect(Transform::Scale(8, 8), Pixel(5, 10));
    expect(shear, Pixel(5, 77));
    // Mask 15 covers the four colour channels, so alpha stays at 10 while the colours come from
    // the level.
    controller->SetChannelMask(15);
    expect(shear, {77, 77, 77, 77, 10});
    // A level whose listener is not ready counts as out of date, and the full-size pixels are read
    // again.
    bitmap->SetMipmapListener(1, {.ready = false});
    expect(shear, Pixel(5, 10));
}

TEST_F(Polar, ReportsProgressByRowsWithinOneTile)
{
    std::vector<float> fractions;
    controller->SetProgressListener([&](DomainCommand const&, float fraction) { fractions.push_back(fraction); });
    Apply<Wrap>(MakePattern(Format::RGBA8, 10, 40));
    // 0.4 and 0.8 of 40 rows are rows 16 and 32. Other fractions may be reported too.
    EXPECT_THAT(fractions, testing::IsSupersetOf({0.4f, 0.8f}));
}

TEST_F(Polar, ChangesNothingWithoutPixelsOrASpread)
{
    Show(MakeCounted<DynamicBitmap>());
    EXPECT_EQ(Execute<Wrap>(), Outcome::NotStacked);

    // This bitmap has a size, but its loader delivers no pixels.
    Show(MakeCounted<DynamicBitmap>(2, 2, Format::A8))->SetDelayLoader([](bool const*) { return Bitmap(); });
    EXPECT_EQ(Execute<Wrap>(), Outcome::NotStacked);

    auto const bitmap = Show(MakeRamp());
    // The layer's bitmap outlives its spread through the local handle, so its pixels can still be
    // compared.
    while (auto const first = document->GetFirstChild())
        first->RemoveFromParent();
    EXPECT_EQ(Execute<Unroll>(), Outcome::NotStacked);
    EXPECT_TRUE(SamePixels(*bitmap, *MakeRamp()));
}

TEST(PolarOp, ChoosesTheLevelByTheSmallerMinificationAndTheListenerCount)
{
    DynamicBitmap source(64, 64, Format::A8);
    // Three listeners limit the choice to level 3, whatever levels they are attached to.
    for (int const level : {2, 4, 5})
        source.SetMipmapListener(level);
    auto const choose = [&](double x, double y) {
        return PolarOp<PolarToRectangularTransform>({.first = Transform::Scale(x, y)}).ChooseMipmapLevel(source);
    };
    // The smaller factor decides: 2 and 9 stay at level 0, 9 and 4 give level 1. Exactly 4 is
    // still level 1, and 4.5 is already level 2. A factor of 100 stops at the limit of 3, and NaN
    // falls back to the full size.
    EXPECT_EQ((std::vector{choose(2, 9), choose(9, 4), choose(4.5, 4.5), choose(100, 100), choose(NAN, NAN)}),
              (std::vector{0, 1, 2, 3, 0}));
}

/// Compares the positions themselves, where a wrong last bit shows long before it changes a pixel.
template <class PolarStage>
void ExpectExactPositions(PolarParams const& params)
{
    auto const chain = BuildPolarTransform<PolarStage>(params);
    auto const fastest = CreateFastestMap(chain);
    // Plain equality would take +0 for -0 and would never accept two NaNs, so both cases are
    // handled apart.
    auto const same = [](float a, float b) {
        return (a == b && std::signbit(a) == std::signbit(b)) || (std::isnan(a) && std::isnan(b));
    };
    // One map serves all the spans. The starts jump back from 1900 to 30 and the rows begin anew
    // for each column, so a map that keeps values between calls must notice when they no longer
    // hold.
    for (int const left : {0, 200, 1900, 30}) {
        std::vector<float> x(MaxSpanLength);
        std::iota(x.begin(), x.end(), static_cast<float>(left));
        for (int column = 0; column < SubsamplesPerSide; ++column) {
            for (float y = 0; y < 3000; y += 250) {
                SpanPositions actual;
                // The column number has to agree with the offsets already in x, which the end of
                // the loop moves on by one sub-sample.
                fastest->Map({left, MaxSpanLength, column, x.data(), y}, actual);
                for (int i = 0; i < MaxSpanLength; ++i) {
                    auto const expected = chain.Apply({x[i], y});
                    ASSERT_TRUE(same(actual.x[i], expected.x) && same(actual.y[i], expected.y)) << x[i] << ", " << y;
                }
            }
            std::ranges::transform(x, x.begin(), NextSubsample);
        }
    }
}

TEST(PolarMaps, FastRoutesGiveThePositionsOfTheGeneralOne)
{
    using Size = Kernel::PointT<double>;
    // The second placement has no y term in x, so x is the same in every row; the third is a
    // rotation, where both coordinates depend on both.
    for (Transform const& placement :
         {Transform(), Transform{-1.3, 0, 2700.25, 0.4, 0.7, -9}, Transform{0.8, -0.6, 5, 0.6, 0.8, 0}}) {
        // The last two sizes are degenerate. The square of 1e-200 is too small for a double and
        // becomes zero, so the divisions can end in infinities or NaNs, and the routes must agree
        // on these too.
        for (Size const size : {Size{4000, 3000}, Size{333, 1777}, Size{0, 500}, Size{1e-200, 1e-200}}) {
            // The commands' origin is +0, for which the fast route leaves out the origin's sum.
            for (Size const origin : {Size{0, 0}, Size{-0.0, 0}, Size{-250.5, 17.25}}) {
                PolarParams const params{
                    placement, origin, {size.x / 2, size.y / 2}, size, InverseAffineParams(placement)};
                ExpectExactPositions<PolarToRectangularTransform>(params);
                ExpectExactPositions<RectangularToPolarTransform>(params);
            }
        }
    }
}

TEST(PolarMaps, TheArcTangentEstimateStaysWithinItsBound)
{
    // The bracket of the fast route is only as sound as this bound. Points near the axes, the diagonals and the edges
    // of the octants are where the reductions change, and the polynomial's error is largest at the last of these.
    std::mt19937_64 random(17);
    // The fixed seed makes the engine draw the same numbers in each run, so a failure can be
    // repeated.
    std::uniform_real_distribution<double> unit(-1, 1);
    double worst = 0;
    for (int i = 0; i < 2'000'000; ++i) {
        // Magnitudes run from about 1e-100 to 1e99. The cast to int comes before the subtraction,
        // which would wrap round in the engine's unsigned type.
        double const x = unit(random) * std::pow(10.0, static_cast<int>(random() % 200) - 100);
        // In order: any ratio below one, two distances from the diagonal, the tangent of 22.5
        // degrees, and a point almost on the axis.
        double const near[] = {unit(random) * x, x * (1 + 1e-9 * unit(random)), x * (1 - 1e-12 * unit(random)),
                               x * (std::numbers::sqrt2 - 1) * (1 + 1e-7 * unit(random)), x * 1e-30};
        double const y = near[i % std::size(near)];
        // Swapping the two covers the ratios above one, which the list itself hardly reaches.
        for (auto const& [opposite, adjacent] : {std::pair{y, x}, std::pair{x, y}})
            worst = std::max(worst, std::abs(EstimateAtan2(opposite, adjacent) - std::atan2(opposite, adjacent)));
    }
    // Random points can miss the worst one, so the error found has to stay well inside the bound.
    EXPECT_LT(worst, ArcTangentError * 0.6);
}

/// Random samples, with alpha often empty or full, and only so outside `partlyClear`; floats stay finite and go a
/// little beyond 0 and 1.
Bitmap MakeRandomPicture(Format format, int width, int height, unsigned seed,
                         PixelRect const& partlyClear = PixelRect{0, 0, 1 << 16, 1 << 16})
{
    std::mt19937 random(seed);
    FormatInfo const& info = GetFormatInfo(format);
    // Full is the largest value of an integer sample, such as 255 for eight bits, or 1 for floats.
    auto const full =
        VisitSampleType(info, [](auto sample) { return static_cast<float>(FullValue<decltype(sample)>); });
    auto const sample = [&](int channel, bool partly) {
        bool const isFloat = info.sampleSize == sizeof(float);
        // Inside the rectangle two alphas in three are empty or full and the third falls through
        // to a random value. Outside it none falls through.
        if (channel == info.AlphaChannel() && (random() % 3 != 0 || !partly))
            return random() % 2 ? full : 0;
        // The remainder by full + 1 makes the full value itself reachable.
        return isFloat ? std::uniform_real_distribution<float>(-0.25f, 1.25f)(random)
                       : static_cast<float>(random() % static_cast<unsigned>(full + 1));
    };
    return MakeBitmap(format, width, height, [&](int x, int y) {
        Pixel pixel(static_cast<std::size_t>(info.channels));
        for (int channel = 0; channel < info.channels; ++channel)
            pixel[static_cast<std::size_t>(channel)] =
                sample(channel, x >= partlyClear.left && x < partlyClear.right && y >= partlyClear.top &&
                                    y < partlyClear.bottom);
        return pixel;
    });
}

/// The sampler as plainly as it can be written: every sub-sample reads its own pixel, one at a time.
template <class PolarStage>
DynamicBuffer SampleOneByOne(DynamicBitmap const& source, PolarChain<PolarStage> const& chain, double scale,
                             PixelRect const& rect)
{
    // The buffer reaches from zero to the rectangle's far corner, so picture coordinates index it
    // directly.
    DynamicBuffer result(rect.right, rect.bottom, source.GetFormat());
    ConstPixelAccessorSession reader(source);
    int const alpha = source.GetFormatInfo().AlphaChannel();
    VisitSampleArithmetic(source.GetFormatInfo(), [&]<class Arithmetic>(Arithmetic) {
        using Sample = typename Arithmetic::Sample;
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                // Float addition is not associative. For float formats the order of rows, then
                // columns, is thus part of the expected bytes.
                std::array<float, MaxChannels> sums{};
                auto fy = static_cast<float>(y);
                // The offsets are stepped with NextSubsample and not multiplied out, so they carry
                // the same rounding as the positions given to the maps.
                for (int row = 0; row < SubsamplesPerSide; ++row, fy = NextSubsample(fy)) {
                    auto fx = static_cast<float>(x);
                    for (int column = 0; column < SubsamplesPerSide; ++column, fx = NextSubsample(fx)) {
                        auto const at = chain.Apply({fx, fy});
                        // The scaled position goes back to float before it is truncated. Near a
                        // whole number this can decide which pixel is read.
                        auto const pixel =
                            reader.Read<Sample, Repeat>(Kernel::TruncateToInt(static_cast<float>(at.x * scale)),
                                                        Kernel::TruncateToInt(static_cast<float>(at.y * scale)));
                        // Colours are weighted by alpha, so an opaque 200 averaged with a clear 9
                        // stays 200. The loop relies on the colours standing before alpha; a
                        // format with alpha alone skips it.
                        for (int channel = 0; channel < alpha; ++channel)
                            sums[channel] += Arithmetic::Premultiply(pixel[channel], pixel[alpha]);
                        sums[alpha] += pixel[alpha];
                    }
                }
                auto* const out = reinterpret_cast<Sample*>(result.GetPixel(x, y));
                // Alpha is averaged without a weight, and the colours are divided by this mean to
                // undo theirs.
                float const mean = sums[alpha] * (1.0f / (SubsamplesPerSide * SubsamplesPerSide));
                for (int channel = 0; channel < alpha; ++channel) {
                    float const colour = sums[channel] * (1.0f / (SubsamplesPerSide * SubsamplesPerSide));
                    out[channel] = Arithmetic::Store(Arithmetic::Unpremultiply(colour, mean, 1 / mean));
                }
                out[alpha] = Arithmetic::Store(mean);
            }
        }
    });
    return result;
}

template <class PolarStage>
void ExpectTheSampleOfEachSubsample(DynamicBitmap const& source, PolarParams const& params, double scale)
{
    // Compares the sampler with the plain version, byte by byte, for each vector width and for
    // both kinds of map.
    auto const chain = BuildPolarTransform<PolarStage>(params);
    // Spans that start anywhere, cross the tiles of every format and end at the right edge.
    PixelRect const rect{0, 0, 301, 7};
    // The reference is made once, since it depends on neither the vector width nor the map.
    auto const expected = SampleOneByOne(source, chain, scale, rect);
    DynamicBuffer actual(rect.right, rect.bottom, source.GetFormat());
    auto const& format = source.GetFormatInfo();
    // Every route that this processor can take gives the same bytes, the baseline's among them.
    for (auto const width : {VectorWidth::Baseline, VectorWidth::Avx2, VectorWidth::Avx512}) {
        // The limit below ends with each round of the loop, so this asks for the processor's own
        // width and not for the one set in the round before.
        if (width > GetVectorWidth())
            continue;
        VectorWidthLimit const limit(width);
        // Map 0 goes point by point and 1 takes the fastest route, which tells a fault of the
        // sampler from one of the map.
        for (int const map : {0, 1}) {
            auto const sampler = CreateSupersamplingSampler(
                source, scale, map ? CreateFastestMap(chain) : std::make_unique<PointByPointMap<PolarStage>>(chain));
            SpanStorage scratch;
            for (int y = rect.top; y < rect.bottom; ++y) {
                // Lengths start 1, 4 and go on irregularly between 1 and MaxSpanLength. The
                // position moves on by the old length before the next one is worked out.
                for (int x = rect.left, count = 1; x < rect.right; x += count, count = count * 3 % MaxSpanLength + 1) {
                    count = std::min(count, rect.right - x);
                    // The sampler delivers each channel separately, while the buffer holds whole
                    // pixels.
                    Interleave(format, sampler->SpanRead(x, y, count, scratch.Get()), actual.GetPixel(x, y), count);
                }
                // A job's end, after which the sampler must read again whatever it kept.
                if (y % 3 == 1)
                    sampler->ReleaseTiles();
            }
            auto const bytes = [](DynamicBuffer const& buffer) {
                return std::vector(buffer.GetBuffer().begin(), buffer.GetBuffer().end());
            };
            // Bytes are compared, not values, so even the sign of a float zero counts.
            ASSERT_EQ(bytes(actual), bytes(expected)) << format.name << (map ? ", fastest map" : "") << ", scale "
                                                      << scale << ", vectors " << static_cast<int>(width);
        }
    }
}

TEST(PolarSampler, ReadsWhatEachSubsampleReadsInEveryFormat)
{
    for (FormatInfo const& format : Formats) {
        // Odd sides, across the tiles of each format; the mapping reaches beyond every edge.
        auto const source = MakeRandomPicture(format.format, 263, 261, static_cast<unsigned>(format.format));
        // Sheared, and upright, where more of the mapping is taken once for a row or a column, and one at random.
        std::mt19937 random(static_cast<unsigned>(format.format) + 100);
        std::uniform_real_distribution<double> term(-2, 2);
        Transform drawn;
        // Nearly flat transforms are drawn again, because the inverse is needed below.
        do
            drawn =
                Transform{term(random), term(random), 10 * term(random), term(random), term(random), 10 * term(random)};
        while (std::abs(drawn.Determinant()) < 0.2);
        using Size = Kernel::PointT<double>;
        for (auto const& [placement, size] :
             {std::pair{Transform{0.9, 0, -20.5, 0.1, 1.7, -30}, Size{330, 290}},
              std::pair{Transform{0.9, 0, -20.5, 0, 1.7, -30}, Size{330, 290}},
              std::pair{drawn, Size{std::uniform_real_distribution<double>(50, 400)(random), 170}}}) {
            // At 0.5 the positions are halved, as for a level of half the size, though the source
            // stays the same.
            for (double const scale : {1.0, 0.5}) {
                // The origin is not zero and the centre is not half the size, so no shortcut for
                // those cases can apply.
                PolarParams const params{placement, {3, -4}, {140, 120}, size, InverseAffineParams(placement)};
                ExpectTheSampleOfEachSubsample<PolarToRectangularTransform>(*source, params, scale);
                ExpectTheSampleOfEachSubsample<RectangularToPolarTransform>(*source, params, scale);
            }
        }
    }
}

TEST(PolarSampler, SumsWholeNumbersWhereAlphaIsEmptyOrFull)
{
    // Integers sum faster, but only while every premultiplied sample is whole. Spans come in and out of the half where
    // alpha is anything, so the sampler changes course in both directions, and within a span.
    Transform const placement{0.9, 0, -20.5, 0, 1.7, -30};
    PolarParams const params{placement, {3, -4}, {140, 120}, {330, 290}, InverseAffineParams(placement)};
    for (FormatInfo const& format : Formats) {
        // The empty rectangle leaves alpha at zero or full everywhere. The second allows other
        // values in the left 140 of 263 columns, so a span can cross from one kind into the other.
        for (PixelRect const& partlyClear : {PixelRect{}, PixelRect{0, 0, 140, 261}}) {
            auto const source = MakeRandomPicture(format.format, 263, 261, 5, partlyClear);
            ExpectTheSampleOfEachSubsample<PolarToRectangularTransform>(*source, params, 1);
            ExpectTheSampleOfEachSubsample<RectangularToPolarTransform>(*source, params, 1);
        }
    }
}

} // namespace
