#include "raster/pipeline/SupersamplingSampler.h"

#include "platform/kernel/Numeric.h"
#include "platform/raster/PixelAccessor.h"
#include "platform/raster/WideVectors.h"
#include "raster/pipeline/SampleArithmetic.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace Raster {
namespace {

constexpr float SubsampleWeight = 1.0f / (SubsamplesPerSide * SubsamplesPerSide);

/// Takes one sub-sample of all the span's pixels at a time, so that the loops vectorise while each pixel's sum still
/// grows row by row and from left to right.
template <class Arithmetic>
class SupersamplingSampler final : public SpanSource
{
public:
    SupersamplingSampler(DynamicBitmap const& source, double scale, std::unique_ptr<SubsampleMap> map)
        : m_alphaChannel(source.GetFormatInfo().AlphaChannel()), m_right(source.GetWidth() - 1),
          m_bottom(source.GetHeight() - 1), m_scale(scale), m_map(std::move(map)), m_reader(source)
    {}

    ConstPixelSpan SpanRead(int x, int y, int count, PixelSpan const& scratch) override
    {
        WithWidestVectors([&] {
            Start(x, count);
            if constexpr (CanSumWholeNumbers) {
                if (m_wholeNumbers && AddSubsamples<true>(x, y, count)) {
                    for (int channel = 0; channel <= m_alphaChannel; ++channel)
                        std::copy_n(m_wholeSums[channel], count, m_sums[channel]);
                    StoreMeans(scratch, count);
                    return;
                }
            }
            m_wholeNumbers = AddSubsamples<false>(x, y, count);
            StoreMeans(scratch, count);
        });
        return scratch;
    }

    void ReleaseTiles() override
    {
        m_reader.ReleaseTiles();
        for (auto& column : m_read)
            column.known = 0;
    }

private:
    using Sample = typename Arithmetic::Sample;
    static constexpr int TileWidth = TileRowBytes / sizeof(Sample);

    void Start(int left, int count)
    {
        for (int i = 0; i < count; ++i)
            m_columns[0][i] = static_cast<float>(left + i);
        for (int column = 1; column < SubsamplesPerSide; ++column)
            std::transform(m_columns[column - 1], m_columns[column - 1] + count, m_columns[column], NextSubsample);
        for (int channel = 0; channel <= m_alphaChannel; ++channel) {
            std::fill_n(m_sums[channel], count, 0.0f);
            std::fill_n(m_wholeSums[channel], count, WholeNumber{0});
        }
    }

    /// Returns whether every premultiplied sample was a whole number. With whole numbers it sums in integers and stops
    /// at the first sample that isn't one, since the sums are then of no use.
    template <bool wholeNumbers>
    bool AddSubsamples(int left, int top, int count)
    {
        bool whole = true;
        auto y = static_cast<float>(top);
        for (int row = 0; row < SubsamplesPerSide; ++row, y = NextSubsample(y)) {
            for (int column = 0; column < SubsamplesPerSide; ++column) {
                m_map->Map({left, count, column, m_columns[column], y}, m_positions);
                ReadSource(m_read[column], count);
                WithChannels([&](auto channels) {
                    whole &= AddToSums<channels(), wholeNumbers>(m_read[column].values.Get(), count);
                });
                if (wholeNumbers && !whole)
                    return false;
            }
        }
        return whole;
    }

    /// At the full size, the position is the float that the scale would give back.
    template <bool fullSize>
    int ToPixel(float coordinate) const
    {
        if constexpr (fullSize)
            return Kernel::TruncateToInt(coordinate);
        else
            return Kernel::TruncateToInt(static_cast<float>(coordinate * m_scale));
    }

    /// The pixels last read for one sub-sample column of the span's pixels.
    struct ColumnReads
    {
        /// Of each pixel, as its row shifted past the 16 bits of its column: one number to compare for each.
        std::uint32_t pixel[MaxSpanLength]{};
        int known = 0; ///< How many of the first pixels hold what was read, as none do after a release.
        SpanStorage values;
    };
    static_assert(DynamicBase::MaxDimension <= 1 << 16);

    void ReadSource(ColumnReads& reads, int count)
    {
        if (m_scale == 1)
            ReadSource<true>(reads, count);
        else
            ReadSource<false>(reads, count);
    }

    /// Reads the source pixel under each position, nearest the edge for those outside. Where a position truncates to
    /// the pixel that was last read for the same sub-sample column of the same pixel, most often that in the row above,
    /// its values are still there.
    template <bool fullSize>
    void ReadSource(ColumnReads& reads, int count)
    {
        // Without an edge to read.
        if (m_right < 0 || m_bottom < 0) {
            Kernel::PointT<int> pixels[MaxSpanLength];
            for (int i = 0; i < count; ++i)
                pixels[i] = {ToPixel<fullSize>(m_positions.x[i]), ToPixel<fullSize>(m_positions.y[i])};
            m_reader.Gather<Sample, Repeat>(std::span(pixels, count), reads.values.Get());
            return;
        }
        alignas(8) std::uint8_t moved[MaxSpanLength];
        for (int i = 0; i < count; ++i) {
            int const x = std::clamp(ToPixel<fullSize>(m_positions.x[i]), 0, m_right);
            int const y = std::clamp(ToPixel<fullSize>(m_positions.y[i]), 0, m_bottom);
            auto const pixel = static_cast<std::uint32_t>(y) << 16 | static_cast<std::uint32_t>(x);
            moved[i] = (pixel != reads.pixel[i]) | (i >= reads.known);
            reads.pixel[i] = pixel;
        }
        reads.known = std::max(reads.known, count);
        int const words = (count + 63) / 64;
        std::fill(moved + count, moved + words * 64, 0);
        std::uint64_t movedBits[MaxSpanLength / 64];
        for (int word = 0; word < words; ++word) {
            std::uint64_t bits = 0;
            for (int part = 0; part < 8; ++part) {
                std::uint64_t flags; // Eight bytes of 0 or 1, which the product gathers into its top byte.
                std::memcpy(&flags, moved + word * 64 + part * 8, sizeof flags);
                bits |= (flags * 0x0102040810204080) >> 56 << (part * 8);
            }
            movedBits[word] = bits;
        }
        WithChannels([&](auto channels) { ReadPixels<channels()>(reads, std::span(movedBits, words)); });
    }

    /// Calls visit with the number of channels as a constant, so that the loops over channels unroll.
    template <class Visit>
    void WithChannels(Visit const& visit) const
    {
        switch (m_alphaChannel + 1) {
        case 1:
            return visit(std::integral_constant<int, 1>());
        case 2:
            return visit(std::integral_constant<int, 2>());
        case 4:
            return visit(std::integral_constant<int, 4>());
        default:
            return visit(std::integral_constant<int, MaxChannels>());
        }
    }

    /// Reads the pixels whose bits are set. Neighbours nearly always share a tile, so the tile is looked up only when
    /// it changes.
    template <int channels>
    void ReadPixels(ColumnReads& reads, std::span<std::uint64_t const> moved)
    {
        std::array<Sample*, channels> values;
        for (int channel = 0; channel < channels; ++channel)
            values[channel] = reads.values.Get().template Get<Sample>(channel);
        std::array<Sample const*, channels> tile{};
        std::uint32_t current = NothingRead;
        for (int word = 0; word < std::ssize(moved); ++word) {
            for (std::uint64_t bits = moved[word]; bits != 0; bits &= bits - 1) {
                int const i = word * 64 + std::countr_zero(bits);
                // Both are at least 0, so the divisions are shifts.
                int const x = static_cast<int>(reads.pixel[i] & 0xFFFF);
                int const y = static_cast<int>(reads.pixel[i] >> 16);
                auto const tileOfPixel =
                    static_cast<std::uint32_t>(y / TileHeight) << 16 | static_cast<std::uint32_t>(x / TileWidth);
                if (tileOfPixel != current) {
                    current = tileOfPixel;
                    auto const origin = m_reader.MoveTo(x - x % TileWidth, y - y % TileHeight);
                    for (int channel = 0; channel < channels; ++channel)
                        tile[channel] = origin.Get<Sample>(channel);
                }
                int const index = y % TileHeight * TileWidth + x % TileWidth;
                std::array<Sample, channels> pixel;
                for (int channel = 0; channel < channels; ++channel)
                    pixel[channel] = tile[channel][index];
                for (int channel = 0; channel < channels; ++channel)
                    values[channel][i] = pixel[channel];
            }
        }
    }

    /// All channels in one pass, so that alpha is converted once. Returns whether every premultiplied sample was a
    /// whole number, as it is where alpha is empty or full, and always without colour.
    template <int channels, bool wholeNumbers>
    bool AddToSums(PixelSpan const& values, int count)
    {
        constexpr int alphaChannel = channels - 1;
        Sample const* const alpha = values.Get<Sample>(alphaChannel);
        std::array<Sample const*, alphaChannel> colours;
        for (int channel = 0; channel < alphaChannel; ++channel)
            colours[channel] = values.Get<Sample>(channel);
        unsigned fractions = 0;
        for (int i = 0; i < count; ++i) {
            if constexpr (channels > 1 && CanSumWholeNumbers) {
                bool const full = alpha[i] == WholeFull;
                fractions |= (alpha[i] != 0) & !full;
                if constexpr (wholeNumbers) {
                    // Under empty alpha the premultiplied colour is zero.
                    Sample const keep = full ? std::numeric_limits<Sample>::max() : 0;
                    for (int channel = 0; channel < alphaChannel; ++channel)
                        m_wholeSums[channel][i] += static_cast<Sample>(colours[channel][i] & keep);
                }
            }
            if constexpr (wholeNumbers) {
                m_wholeSums[alphaChannel][i] += alpha[i];
            } else {
                float const weight = alpha[i];
                for (int channel = 0; channel < alphaChannel; ++channel)
                    m_sums[channel][i] += Arithmetic::Premultiply(colours[channel][i], weight);
                m_sums[alphaChannel][i] += weight;
            }
        }
        return fractions == 0;
    }

    void StoreMeans(PixelSpan const& out, int count) const
    {
        float const* const alphaSums = m_sums[m_alphaChannel];
        for (int channel = 0; channel < m_alphaChannel; ++channel) {
            Sample* const colourOut = out.Get<Sample>(channel);
            for (int i = 0; i < count; ++i) {
                float const alpha = alphaSums[i] * SubsampleWeight;
                float const colour = m_sums[channel][i] * SubsampleWeight;
                colourOut[i] = Arithmetic::Store(Arithmetic::Unpremultiply(colour, alpha, 1 / alpha));
            }
        }
        Sample* const alphaOut = out.Get<Sample>(m_alphaChannel);
        for (int i = 0; i < count; ++i)
            alphaOut[i] = Arithmetic::Store(alphaSums[i] * SubsampleWeight);
    }

    /// No tile: beyond the rows and columns of tiles of any bitmap.
    static constexpr std::uint32_t NothingRead = ~std::uint32_t{0};

    int m_alphaChannel;
    int m_right;
    int m_bottom;
    double m_scale;
    std::unique_ptr<SubsampleMap> m_map;
    ConstPixelAccessor m_reader;

    float m_columns[SubsamplesPerSide][MaxSpanLength]{}; ///< The x of each pixel's sub-samples.
    SpanPositions m_positions;
    /// Kept from span to span: the source doesn't change while its tiles are held.
    std::array<ColumnReads, SubsamplesPerSide> m_read;
    float m_sums[MaxChannels][MaxSpanLength]{};

    /// Sums of whole numbers below 2^24 are exact in floats, in any order, so that integers give the same sums faster.
    /// That is so for integer samples where alpha is empty or full, as it is in most pictures.
    static constexpr bool CanSumWholeNumbers = !Arithmetic::IsFloat;
    /// Bytes sum in 16 bits, which halves the work of each sub-sample.
    using WholeNumber = std::conditional_t<sizeof(Sample) == 1, std::uint16_t, std::uint32_t>;
    static constexpr WholeNumber WholeFull = CanSumWholeNumbers ? std::numeric_limits<Sample>::max() : 0;
    static_assert(!CanSumWholeNumbers || WholeFull * SubsamplesPerSide * SubsamplesPerSide < (1 << 24));
    static_assert(!CanSumWholeNumbers ||
                  WholeFull * SubsamplesPerSide * SubsamplesPerSide <= std::numeric_limits<WholeNumber>::max());
    WholeNumber m_wholeSums[MaxChannels][MaxSpanLength]{};
    bool m_wholeNumbers = CanSumWholeNumbers; ///< The last span's were, so the next one starts with integers.
};

} // namespace

std::unique_ptr<SpanSource> CreateSupersamplingSampler(DynamicBitmap const& source, double scale,
                                                       std::unique_ptr<SubsampleMap> map)
{
    return VisitSampleArithmetic(
        source.GetFormatInfo(), [&]<class Arithmetic>(Arithmetic) -> std::unique_ptr<SpanSource> {
            return std::make_unique<SupersamplingSampler<Arithmetic>>(source, scale, std::move(map));
        });
}

} // namespace Raster
