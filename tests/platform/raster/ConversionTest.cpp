/*
 * Runs small bitmaps through format and profile conversion and compares the results with values
 * worked out by hand, with a second route through floats, or with the bitmap that went in. The
 * bitmap tests before the last share one helper that passes no profiles; the last passes those of
 * a document that was saved and opened again. Samples are written in their format's own units: 0
 * to 255, 0 to 65535, or floats that may lie outside 0 to 1.
 */
#include "platform/document/history/Storage.h"
#include "platform/raster/BitmapConversion.h"
#include "platform/raster/PixelConversion.h"
#include "tests/support/Pixels.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>

using namespace Raster;
using namespace Testing;

namespace {

Bitmap Convert(Bitmap const& source, Format format)
{
    return ConvertFormatOrProfile(*source, {}, format, {});
}

// Matches channel by channel, so a pixel with another number of channels fails too.
auto IsNear(Pixel const& expected, float tolerance)
{
    return testing::Pointwise(testing::FloatNear(tolerance), expected);
}

/// The smallest file of a profile with sRGB's primaries and no tone curve.
ICCProfile MakeLinearProfile()
{
    std::vector<std::uint8_t> data;
    // Writes each word with its highest byte first, the byte order of ICC files, whatever the
    // order of the machine.
    auto const put = [&](std::initializer_list<std::uint32_t> words) {
        for (std::uint32_t const word : words) {
            for (int shift = 24; shift >= 0; shift -= 8)
                data.push_back(static_cast<std::uint8_t>(word >> shift));
        }
    };
    auto const text = [&](std::string_view letters) { data.insert(data.end(), letters.begin(), letters.end()); };
    // The first word is the size of the whole file: 128 bytes of header, 4 for the tag count, 6 *
    // 12 for the tag table, 3 * 20 for the primaries and 12 for the curve make 276.
    put({276, 0, 0x02100000});
    text("mntrRGB XYZ ");
    put({0, 0, 0});
    text("acsp");
    // Pads the header with zeros to its fixed length, so that the tag count lands at offset 128.
    data.resize(128);
    put({6});
    for (std::uint32_t channel = 0; channel < 3; ++channel) {
        text(std::string(1, "rgb"[channel]) + "XYZ");
        // The data starts after the table, at 128 + 4 + 72 = 204, and each primary takes 20 bytes,
        // so blue lies at 244.
        put({204 + 20 * channel, 20});
        text(std::string(1, "rgb"[channel]) + "TRC");
        // All three channels point at the same curve, which follows the primaries at 204 + 60 =
        // 264.
        put({264, 12});
    }
    // The primaries in the order of the table, red, green and blue, as fixed-point numbers in
    // 65536ths: 0x6FA2 is about 0.436.
    for (auto const& [x, y, z] : {std::array{0x6FA2u, 0x38F5u, 0x0390u}, std::array{0x6299u, 0xB785u, 0x18DAu},
                                  std::array{0x24A0u, 0x0F84u, 0xB6CFu}}) {
        text("XYZ ");
        put({0, x, y, z});
    }
    // A curve with a count of zero entries is the identity, which makes the profile linear.
    text("curv");
    put({0, 0});
    return ICCProfile(data);
}

TEST(Conversion, FollowsEachFormatsFormula)
{
    struct Case
    {
        Format from;
        Pixel before;
        Format to;
        Pixel after;
    };
    using enum Format;
    // Grey weighs the channels: 0.299 * 255 + 0.587 * 128 is 151.4, hence 151. IA16 to IA8 keeps
    // the high byte, so 0x00FF gives 0, whereas IA16 to RGBA8 divides by 257 and rounds, which
    // gives 1. CMYK to RGB multiplies what ink and black leave: 0.8 * 0.2 * 65535 is 10486. Floats
    // are clamped on the way to integers but keep their range on the way to floats.
    Case const cases[]{
        {RGBA8, {255, 128, 0, 200}, IA8, {151, 200}},
        {RGBA8, {255, 128, 0, 200}, IA16, {38905, 51400}},
        {RGBA8, {255, 128, 0, 200}, CMYKA8, {0, 127, 255, 0, 200}},
        {RGBA8, {255, 128, 0, 200}, RGBA16, {65535, 32896, 0, 51400}},
        {RGBA8, {3, 0, 255, 255}, RGBAUF, {3 * (1 / 255.0f), 0, 1, 1}}, // Not 3 / 255.0f.
        {IA16, {0x00FF, 0xFF00}, IA8, {0, 255}},
        {IA16, {0x00FF, 0xFF00}, RGBA8, {1, 1, 1, 254}},
        {IA8, {100, 7}, CMYKA8, {0, 0, 0, 155, 7}},
        {RGBA16, {128, 129, 32896, 65535}, RGBA8, {0, 1, 128, 255}},
        {RGBA16, {0, 0, 0, 129}, CMYKA8, {0, 0, 0, 255, 1}},
        {RGBA16, {32768, 32768, 32768, 0}, CMYKA8, {0, 0, 0, 127, 0}},
        {RGBA16, {1, 2, 3, 32768}, A8, {128}},
        {RGBA16, {1, 2, 3, 32768}, A16, {32768}},
        {RGBA16, {1, 2, 3, 32768}, AF, {0.50000763f}},
        {CMYKA8, {51, 102, 153, 204, 1}, RGBA16, {10486, 7864, 5243, 257}},
        {RGBAUF, {1.5, -0.25, NAN, 1.00001f}, RGBA16, {65535, 0, 0, 65535}},
        {RGBAUF, {9, -9, -9, NAN}, IA8, {76, 0}},
        {RGBAUF, {0, 0, 0, 1.5}, AF, {1.5}},
        {RGBAUF, {1.5, -0.25, 0, -3}, RGBAUF, {1.5, -0.25, 0, -3}},
    };
    for (Case const& test : cases) {
        EXPECT_TRUE(SamePixels(*Convert(MakeBitmap(test.from, 70, 1, test.before), test.to),
                               *MakeBitmap(test.to, 70, 1, test.after)));
    }
}

TEST(Conversion, BetweenSampleSizesGivesWhatTheFloatsBetweenGive)
{
    // Every value of the narrower sample, or of the wider one, in every channel.
    for (auto const& [from, to] : {std::pair{Format::RGBA8, Format::RGBA16}, std::pair{Format::IA8, Format::IA16},
                                   std::pair{Format::RGBA16, Format::RGBA8}}) {
        FormatInfo const& in = GetFormatInfo(from);
        FormatInfo const& out = GetFormatInfo(to);
        int const values = in.sampleSize == 1 ? 256 : 65536;
        for (int first = 0; first < values; first += MaxSpanLength) {
            int const count = std::min(MaxSpanLength, values - first);
            SpanStorage source, floats, direct, throughFloats;
            for (int channel = 0; channel < in.channels; ++channel) {
                for (int i = 0; i < count; ++i) {
                    // The shift by 97 gives the channels different values at the same place, so
                    // that swapped channels show; the remainder wraps, so each channel still meets
                    // every value.
                    int const value = (first + i + channel * 97) % values;
                    if (in.sampleSize == 1)
                        source.Get().Get<std::uint8_t>(channel)[i] = static_cast<std::uint8_t>(value);
                    else
                        source.Get().Get<std::uint16_t>(channel)[i] = static_cast<std::uint16_t>(value);
                }
            }
            ConvertSpan(in, source.Get(), out, direct.Get(), count);
            DecodeSpan(in, source.Get(), floats.Get(), count);
            EncodeSpan(out, floats.Get(), throughFloats.Get(), count);
            for (int channel = 0; channel < out.channels; ++channel) {
                auto const bytes = static_cast<std::size_t>(count * out.sampleSize);
                // Compares bytes, since the direct route must equal the one through floats
                // exactly, not nearly.
                EXPECT_EQ(std::memcmp(direct.Get().Get<std::byte>(channel), throughFloats.Get().Get<std::byte>(channel),
                                      bytes),
                          0)
                    << in.name << " to " << out.name << ", channel " << channel << ", from " << first;
            }
        }
    }
}

TEST(Conversion, NotANumberConvertsAsZeroToEveryFormat)
{
    using enum Format;
    EXPECT_TRUE(SamePixels(*Convert(MakeBitmap(RGBAUF, 70, 1, Pixel{1, NAN, 0, 1}), IA8),
                           *MakeBitmap(IA8, 70, 1, Pixel{76, 255})));
    // With red as 0 the largest channel is 0.5, so black is 127.5, rounded to 128, and cyan is
    // full.
    EXPECT_TRUE(SamePixels(*Convert(MakeBitmap(RGBAUF, 70, 1, Pixel{NAN, 0.5, 0.5, 1}), CMYKA8),
                           *MakeBitmap(CMYKA8, 70, 1, Pixel{255, 0, 0, 128, 255})));
    EXPECT_TRUE(SamePixels(*Convert(MakeBitmap(RGBAUF, 70, 1, Pixel{1, NAN, 0, 1}), CMYKA8),
                           *MakeBitmap(CMYKA8, 70, 1, Pixel{0, 255, 255, 0, 255})));

    Pixel const colour{1, 0.5f, 0.25f, 0.75f};
    for (Format const to : {RGBA8, RGBA16, IA8, IA16, CMYKA8, LAB16, A8, A16, AF}) {
        for (std::size_t channel = 0; channel < colour.size(); ++channel) {
            SCOPED_TRACE(std::string(GetFormatInfo(to).name) + " from NaN in channel " + std::to_string(channel));
            Pixel withNaN = colour;
            Pixel withZero = colour;
            withNaN[channel] = NAN;
            withZero[channel] = 0;
            EXPECT_TRUE(SamePixels(*Convert(MakeBitmap(RGBAUF, 70, 1, withNaN), to),
                                   *Convert(MakeBitmap(RGBAUF, 70, 1, withZero), to)));
        }
    }
}

TEST(Conversion, WiderFormatsLoseNothing)
{
    auto const colours = MakeNoise(Format::RGBA8, 300, 260);
    for (Format const wider : {Format::RGBA16, Format::RGBAUF, Format::CMYKA8})
        EXPECT_TRUE(SamePixels(*Convert(Convert(colours, wider), Format::RGBA8), *colours));

    // Counts through all 65536 values, from 0 to 255 + 256 * 255 = 65535, in grey and alpha alike.
    auto const greys = MakeBitmap(Format::IA16, 256, 256, [](int x, int y) { return Pixel(2, x + 256.0f * y); });
    for (Format const wider : {Format::RGBA16, Format::RGBAUF})
        EXPECT_TRUE(SamePixels(*Convert(Convert(greys, wider), Format::IA16), *greys));
}

TEST(Conversion, LabIsTrueColour)
{
    // Lightness 0 to 100 is spread over 0 to 65535, hence 655.35 a unit; the other two are shifted
    // by 128 and scaled by 257. A tolerance of 20 is about 0.03 of lightness.
    auto const red = Convert(MakeBitmap(Format::RGBA8, 1, 1, {255, 0, 0, 200}), Format::LAB16);
    EXPECT_THAT(PixelAt(*red, 0, 0), IsNear({54.29f * 655.35f, (128 + 80.81f) * 257, (128 + 69.89f) * 257, 51400}, 20));

    // Six levels a channel, 51 apart, make 6 * 6 * 6 = 216 colours: x = 215 gives 5, 5, 5, which
    // is white. Alpha differs in each pixel.
    auto const cube = MakeBitmap(Format::RGBA8, 216, 1, [](int x, int) {
        return Pixel{x / 36 * 51.0f, x / 6 % 6 * 51.0f, x % 6 * 51.0f, float(x)};
    });
    EXPECT_TRUE(SamePixels(*Convert(Convert(cube, Format::LAB16), Format::RGBA8), *cube));

    // No RGB colour matches this one, so the float result must be brought into 0 to 1 although the
    // format could hold more.
    auto const outOfGamut = Convert(MakeBitmap(Format::LAB16, 1, 1, {65535, 65535, 0, 0}), Format::RGBAUF);
    EXPECT_THAT(PixelAt(*outOfGamut, 0, 0), testing::Each(testing::AllOf(testing::Ge(0), testing::Le(1))));
}

TEST(Conversion, FollowsTheDocumentsProfile)
{
    auto const controller = DocumentController::Create({0, 0, 10, 10});
    controller->SetProfiles({MakeLinearProfile()});
    // The profiles are taken from the reopened document, so the test also fails if saving loses
    // them.
    auto const profiles = OpenDocument(SaveDocumentAndHistory(*controller))->GetProfiles();
    auto const standard = ICCManager::GetInstance().GetProfileForString("sRGB IEC61966-2.1");

    // 188 / 255 in sRGB is about 0.503 of full light, which a linear profile stores as 128. Alpha
    // has no curve and stays at 77.
    auto const source = MakeBitmap(Format::RGBA8, 1, 1, {188, 188, 188, 77});
    auto const linear = ConvertFormatOrProfile(*source, standard, Format::RGBA8, profiles);
    EXPECT_EQ(PixelAt(*linear, 0, 0), (Pixel{128, 128, 128, 77}));
    EXPECT_EQ(PixelAt(*ConvertFormatOrProfile(*linear, profiles.rgb, Format::IA8, profiles), 0, 0), (Pixel{188, 77}));

    // Three bytes cannot hold a profile header. The test accepts the exception from making the
    // profile as well as from converting with it.
    EXPECT_THROW(ConvertFormatOrProfile(*source, ICCProfile({1, 2, 3}), Format::RGBA8, {}), FormatException);
    EXPECT_THROW(ICCManager::GetInstance().GetProfileForString("Unknown"), FormatException);
}

} // namespace
