#include "platform/raster/Quantise.h"

#include "platform/raster/BitmapConversion.h"
#include "platform/raster/Transfer.h"

namespace Raster {
namespace {

using Colour = QuantisedImage::Colour;

constexpr int PixelSize = 4;
constexpr int AlphaChannel = 3;
constexpr std::byte HalfOpaque{128};
constexpr int BinBits = 5;
/// Colours that are nearer to each other than this don't both get a place in the palette.
constexpr double MinDistance = 24;

/// The pixels of one small cube of the colour space.
struct Bin
{
    Colour sum{};
    double count = 0;
    std::uint8_t nearest = 0; ///< In the palette so far.
    double squaredDistance = 3 * 256 * 256;

    Colour GetMean() const { return {sum[0] / count, sum[1] / count, sum[2] / count}; }
    /// How much the picture would gain if this colour joined the palette.
    double GetClaim() const { return squaredDistance < MinDistance * MinDistance ? 0 : count * squaredDistance; }
};

bool IsClear(std::byte const* pixel)
{
    return pixel[AlphaChannel] < HalfOpaque;
}

int GetBinIndex(std::byte const* pixel)
{
    auto const top = [&](int channel) { return std::to_integer<int>(pixel[channel]) >> (8 - BinBits); };
    return (top(0) << BinBits | top(1)) << BinBits | top(2);
}

std::vector<Bin> CountColours(std::span<std::byte const> pixels)
{
    std::vector<Bin> bins(1 << 3 * BinBits);
    for (std::size_t at = 0; at < pixels.size(); at += PixelSize) {
        if (IsClear(&pixels[at]))
            continue;
        Bin& bin = bins[GetBinIndex(&pixels[at])];
        for (std::size_t channel = 0; channel < bin.sum.size(); ++channel)
            bin.sum[channel] += std::to_integer<int>(pixels[at + channel]);
        ++bin.count;
    }
    return bins;
}

double GetSquaredDistance(Colour const& a, Colour const& b)
{
    auto const square = [&](int channel) { return (a[channel] - b[channel]) * (a[channel] - b[channel]); };
    return square(0) + square(1) + square(2);
}

/// Takes the strongest claim again and again, and leaves each bin knowing its nearest colour.
std::vector<Colour> ChoosePalette(std::vector<Bin>& bins)
{
    std::vector<Colour> palette;
    while (palette.size() < QuantisedImage::MaxColours) {
        auto const strongest = std::ranges::max_element(bins, {}, &Bin::GetClaim);
        if (strongest->GetClaim() == 0)
            break;
        palette.push_back(strongest->GetMean());
        for (Bin& bin : bins) {
            if (bin.count == 0)
                continue;
            double const distance = GetSquaredDistance(bin.GetMean(), palette.back());
            if (distance < bin.squaredDistance) {
                bin.squaredDistance = distance;
                bin.nearest = static_cast<std::uint8_t>(palette.size() - 1);
            }
        }
    }
    return palette;
}

} // namespace

QuantisedImage Quantise(DynamicBitmap const& bitmap)
{
    auto const buffer = ToBuffer(*ConvertFormatOrProfile(bitmap, {}, Format::RGBA8, {}));
    auto const pixels = buffer.GetBuffer();
    auto bins = CountColours(pixels);
    QuantisedImage image{bitmap.GetWidth(), bitmap.GetHeight(), ChoosePalette(bins)};
    image.indices.reserve(pixels.size() / PixelSize);
    for (std::size_t at = 0; at < pixels.size(); at += PixelSize)
        image.indices.push_back(IsClear(&pixels[at]) ? QuantisedImage::Clear : bins[GetBinIndex(&pixels[at])].nearest);
    return image;
}

} // namespace Raster
