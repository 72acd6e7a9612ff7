/*
 * Checks how the supersampling sampler averages the sub-samples of one pixel and how it turns
 * their positions into source pixels. SplitMap replaces the real mapping and sends the sub-samples
 * to two chosen positions. SampleOnce runs the sampler for that single pixel and returns the
 * result in the format of the source.
 */
#include "raster/pipeline/SupersamplingSampler.h"
#include "tests/support/Pixels.h"

#include <cmath>

using namespace Raster;
using namespace Testing;

namespace {

using Point = Kernel::PointT<float>;

/// Sends the first so many sub-samples of a pixel at (0, 0), in rows from left to right, to one position, and the
/// others to another.
class SplitMap : public SubsampleMap
{
public:
    SplitMap(int firstCount, Point first, Point other) : m_firstCount(firstCount), m_first(first), m_other(other) {}
    void Map(SubsampleRow const& row, SpanPositions& out) override
    {
        // Rounding is needed because the product of a fraction such as 3/5 with the count per side
        // may fall just short of a whole number.
        int const index = static_cast<int>(std::lround(row.y * SubsamplesPerSide)) * SubsamplesPerSide + row.column;
        out.Set(0, index < m_firstCount ? m_first : m_other);
    }

private:
    int m_firstCount;
    Point m_first;
    Point m_other;
};

Pixel SampleOnce(DynamicBitmap const& source, SplitMap const& map, double scale = 1)
{
    SpanStorage scratch;
    DynamicBuffer result(1, 1, source.GetFormat());
    // The sampler takes ownership of its map, so it gets a copy of the caller's.
    auto const sampler = CreateSupersamplingSampler(source, scale, std::make_unique<SplitMap>(map));
    Interleave(source.GetFormatInfo(), sampler->SpanRead(0, 0, 1, scratch.Get()), result.GetPixel(0, 0), 1);
    return PixelAt(result, 0, 0);
}

TEST(Supersampling, WeighsColourByAlphaInEveryFormat)
{
    struct Case
    {
        Format format;
        int firstCount;
        Pixel first;
        Pixel other;
        Pixel mean;
    };
    // There are 25 sub-samples. In the first case 13 are opaque red and 12 are transparent blue,
    // so red stays 255 and alpha is 255 * 13 / 25 = 132.6, or 133. With no alpha at all the colour
    // becomes zero. For A8 and A16 a mean of 12/25 rounds to 0 and 13/25 to 1. The AF value lies
    // two float steps below 0.1, so it depends on how the mean is computed.
    Case const cases[]{
        {Format::RGBA8, 13, {255, 0, 0, 255}, {0, 0, 255, 0}, {255, 0, 0, 133}},
        {Format::RGBA16, 5, {65535, 0, 100, 65535}, {0, 65535, 100, 65535}, {13107, 52428, 100, 65535}},
        {Format::RGBAUF, 25, {4, -2, 0.5, 0.5}, Pixel(4), {4, -2, 0.5, 0.5}},
        {Format::IA8, 25, {200, 128}, Pixel(2), {200, 128}},
        {Format::IA16, 10, {1000, 65535}, {9, 0}, {1000, 26214}},
        {Format::CMYKA8, 5, {0, 0, 0, 200, 255}, {9, 9, 9, 9, 0}, {0, 0, 0, 200, 51}},
        {Format::LAB16, 25, {50000, 32768, 32768, 0}, Pixel(4), {0, 0, 0, 0}},
        {Format::A8, 12, {1}, {0}, {0}},
        {Format::A16, 13, {1}, {0}, {1}},
        {Format::AF, 25, {0.1f}, {0}, {std::nextafter(std::nextafter(0.1f, 0.0f), 0.0f)}},
    };
    for (Case const& test : cases) {
        auto const source = MakeBitmap(test.format, 2, 1, [&](int x, int) { return x == 0 ? test.first : test.other; });
        EXPECT_EQ(SampleOnce(*source, {test.firstCount, {0, 0}, {1, 0}}), test.mean) << source->GetFormatInfo().name;
    }
}

TEST(Supersampling, ScalesTruncatesAndClampsPositions)
{
    auto const source = MakeBitmap(Format::A16, 200, 5, [](int x, int y) { return Pixel{1000.0f * y + x + 1}; });
    auto const read = [&](Point position, double scale = 1) {
        // Zero sub-samples go to the first position, so all read the given one. Taking off the 1
        // leaves 1000 * row + column.
        return SampleOnce(*source, {0, {}, position}, scale)[0] - 1;
    };
    EXPECT_EQ(read({130.9f, 2.9f}), 2130);
    // The scale comes before truncation: 50.45 and 3.65 give column 50 and row 3.
    EXPECT_EQ(read({100.9f, 7.3f}, 0.5), 3050);
    EXPECT_EQ(read({-1.2f, 5}), 4000);
    EXPECT_EQ(read({2e9f, -7}), 199);
    // 3e9 does not fit into a 32-bit integer and ends at column 0, unlike 2e9, which is clamped to
    // the last one; a row that is not a number becomes 0.
    EXPECT_EQ(read({3e9f, NAN}), 0);

    EXPECT_EQ(SampleOnce(DynamicBitmap(4, 4, Format::A16), {0, {}, {9, 9}}), Pixel{0});
    // An empty source has no pixel to clamp to, so the result is zero.
    EXPECT_EQ(SampleOnce(DynamicBitmap(0, 0, Format::A16), {0, {}, {9, 9}}), Pixel{0});
}

} // namespace
