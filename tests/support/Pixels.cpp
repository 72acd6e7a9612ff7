/*
 * Makes bitmaps of any format from painters, single values, a pattern or noise, and reads them
 * back as floats or bytes. The makers fill a DynamicBuffer and turn it into a bitmap at the end.
 * Float pixels become samples of the format's own type in one place, Store. Comparison works on
 * whole bitmaps as bytes, and goes back to single pixels just to word a failure.
 */
#include "tests/support/Pixels.h"

#include "platform/raster/PixelAccessor.h"

#include <cstring>
#include <random>

namespace Testing {
namespace {

using namespace Raster;

void Store(FormatInfo const& format, Pixel const& pixel, std::byte* out)
{
    // The visitor's argument serves for its type, and then holds each converted sample. Integer
    // formats drop the fraction, so values must lie within the sample type's range. Copying by
    // memcpy asks no alignment of the output.
    VisitSampleType(format, [&](auto sample) {
        for (int channel = 0; channel < format.channels; ++channel) {
            sample = static_cast<decltype(sample)>(pixel.at(channel));
            std::memcpy(out + channel * sizeof sample, &sample, sizeof sample);
        }
    });
}

} // namespace

Bitmap MakeBitmap(Format format, int width, int height, Painter const& paint)
{
    DynamicBuffer buffer(width, height, format);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            Store(buffer.GetFormatInfo(), paint(x, y), buffer.GetPixel(x, y));
    }
    return ToBitmap(buffer);
}

Bitmap MakeBitmap(Format format, int width, int height, Pixel const& everywhere)
{
    DynamicBuffer buffer(width, height, format);
    // Paints the first row alone; the height test keeps an empty bitmap from being written to.
    for (int x = 0; x < width && height > 0; ++x)
        Store(buffer.GetFormatInfo(), everywhere, buffer.GetPixel(x, 0));
    // The start of row 1 marks the end of row 0. The loop runs just when there is a row 1, so that
    // address exists.
    for (int y = 1; y < height; ++y)
        std::copy(buffer.GetPixel(0, 0), buffer.GetPixel(0, 1), buffer.GetPixel(0, y));
    return ToBitmap(buffer);
}

Bitmap MakePattern(Format format, int width, int height)
{
    DynamicBuffer buffer(width, height, format);
    FormatInfo const& info = buffer.GetFormatInfo();
    // Stretches 0 to 255 over the format: 255 * 257 = 65535 at 16 bits, and 255 / 256 stays below
    // 1 as a float, without rounding.
    float const scale = info.sampleSize == 1 ? 1 : info.sampleSize == 2 ? 257 : 1.0f / 256;
    Pixel pixel(info.channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int channel = 0; channel < info.channels; ++channel)
                pixel[channel] = static_cast<float>((7 * x + 13 * y + x * y + 50 * channel) % 256) * scale;
            Store(info, pixel, buffer.GetPixel(x, y));
        }
    }
    return ToBitmap(buffer);
}

Bitmap MakeNoise(Format format, int width, int height, unsigned seed)
{
    DynamicBuffer buffer(width, height, format);
    auto const bytes = buffer.GetBuffer();
    std::mt19937_64 random(seed);
    for (std::size_t done = 0; done < bytes.size(); done += sizeof(std::uint64_t)) {
        std::uint64_t const bits = random();
        // The last step copies what is left: 20 bytes are filled by 8, 8 and 4.
        std::memcpy(&bytes[done], &bits, std::min(sizeof bits, bytes.size() - done));
    }
    return ToBitmap(buffer);
}

Pixel PixelAt(DynamicBitmap const& bitmap, int x, int y)
{
    return VisitSampleType(bitmap.GetFormatInfo(), [&](auto sample) {
        auto const samples = ConstPixelAccessorSession(bitmap).Read<decltype(sample)>(x, y);
        return Pixel(samples.begin(), samples.begin() + bitmap.GetFormatInfo().channels);
    });
}

Pixel PixelAt(DynamicBuffer const& buffer, int x, int y)
{
    // The samples are read through a raw pointer below, so the host's copy is synchronised first.
    buffer.SyncHostCache();
    return VisitSampleType(buffer.GetFormatInfo(), [&](auto sample) {
        auto const* const samples = reinterpret_cast<decltype(sample) const*>(buffer.GetPixel(x, y));
        return Pixel(samples, samples + buffer.GetFormatInfo().channels);
    });
}

std::vector<std::byte> BytesOf(DynamicBitmap const& bitmap)
{
    auto const buffer = ToBuffer(bitmap);
    return {buffer.GetBuffer().begin(), buffer.GetBuffer().end()};
}

std::uint32_t Crc32(std::vector<std::byte> const& bytes)
{
    // Starts from all ones and is inverted at the end, so no bytes at all give 0. Bits are taken
    // from the lowest up, which is why the polynomial stands reversed.
    std::uint32_t crc = ~0u;
    for (std::byte const byte : bytes) {
        crc ^= std::to_integer<std::uint32_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc >> 1 ^ (crc & 1 ? 0xEDB88320 : 0);
    }
    return ~crc;
}

testing::AssertionResult SamePixels(DynamicBitmap const& actual, DynamicBitmap const& expected)
{
    // Equal layouts make both byte vectors equally long and let one index name the same pixel in
    // both.
    if (!actual.HasLayoutOf(expected))
        return testing::AssertionFailure() << "the size or format differs";
    auto const got = BytesOf(actual);
    auto const wanted = BytesOf(expected);
    // Comparing bytes lets a NaN equal itself, which comparing floats would not.
    if (got == wanted)
        return testing::AssertionSuccess();
    // From byte to pixel: in an RGBA8 bitmap 10 wide, byte 93 lies in pixel 23, which is (3, 2).
    auto const index = (std::ranges::mismatch(got, wanted).in1 - got.begin()) / actual.GetFormatInfo().PixelSize();
    auto const x = static_cast<int>(index % actual.GetWidth());
    auto const y = static_cast<int>(index / actual.GetWidth());
    return testing::AssertionFailure() << actual.GetFormatInfo().name << " pixel (" << x << ", " << y << ") is "
                                       << testing::PrintToString(PixelAt(actual, x, y)) << ", not "
                                       << testing::PrintToString(PixelAt(expected, x, y));
}

testing::AssertionResult HasPixels(DynamicBitmap const& actual, Painter const& expected)
{
    // The expected values pass through the same conversion to the format, so a painter may give
    // fractions.
    return SamePixels(actual, *MakeBitmap(actual.GetFormat(), actual.GetWidth(), actual.GetHeight(), expected));
}

bool HasReferencedTiles(DynamicBitmap const& bitmap)
{
    return std::ranges::any_of(bitmap.GetTiles(), &Tile::IsReferenced);
}

} // namespace Testing
