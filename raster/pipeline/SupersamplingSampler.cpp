#include "raster/pipeline/SupersamplingSampler.h"

#include "platform/kernel/Numeric.h"
#include "platform/raster/PixelAccessor.h"
#include "platform/raster/WideVectors.h"
#include "raster/pipeline/SampleArithmetic.h"

#include <algorithm>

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
            AddSubsamples(x, y, count);
            StoreMeans(scratch, count);
        });
        return scratch;
    }

    void ReleaseTiles() override { m_reader.ReleaseTiles(); }

private:
    using Sample = typename Arithmetic::Sample;

    void Start(int left, int count)
    {
        std::fill_n(m_read.x, count, NothingRead);
        for (int i = 0; i < count; ++i)
            m_columns[0][i] = static_cast<float>(left + i);
        for (int column = 1; column < SubsamplesPerSide; ++column)
            std::transform(m_columns[column - 1], m_columns[column - 1] + count, m_columns[column], NextSubsample);
        for (int channel = 0; channel <= m_alphaChannel; ++channel)
            std::fill_n(m_sums[channel], count, 0.0f);
    }

    void AddSubsamples(int left, int top, int count)
    {
        auto y = static_cast<float>(top);
        for (int row = 0; row < SubsamplesPerSide; ++row, y = NextSubsample(y)) {
            for (int column = 0; column < SubsamplesPerSide; ++column) {
                m_map->Map({left, count, column, m_columns[column], y}, m_positions);
                ReadSource(count);
                AddToSums(count);
            }
        }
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

    void ReadSource(int count)
    {
        if (m_scale == 1)
            ReadSource<true>(count);
        else
            ReadSource<false>(count);
    }

    /// Reads the source pixel under each position, nearest the edge for those outside. A pixel whose position truncates
    /// to the one of its last sub-sample keeps the values that were read for that one.
    template <bool fullSize>
    void ReadSource(int count)
    {
        // With a single plane, or no edge to read, finding out what can be skipped costs more than the reads.
        if (m_alphaChannel == 0 || m_right < 0 || m_bottom < 0) {
            Kernel::PointT<int> pixels[MaxSpanLength];
            for (int i = 0; i < count; ++i)
                pixels[i] = {ToPixel<fullSize>(m_positions.x[i]), ToPixel<fullSize>(m_positions.y[i])};
            m_reader.Gather<Sample, Repeat>(std::span(pixels, count), m_values.Get());
            return;
        }
        bool moved[MaxSpanLength];
        for (int i = 0; i < count; ++i) {
            int const x = std::clamp(ToPixel<fullSize>(m_positions.x[i]), 0, m_right);
            int const y = std::clamp(ToPixel<fullSize>(m_positions.y[i]), 0, m_bottom);
            moved[i] = (x != m_read.x[i]) | (y != m_read.y[i]);
            m_read.x[i] = x;
            m_read.y[i] = y;
        }
        int changed[MaxSpanLength];
        int changes = 0;
        for (int i = 0; i < count; ++i) {
            changed[changes] = i;
            changes += moved[i];
        }
        ReadPixels(std::span(changed, changes));
    }

    void ReadPixels(std::span<int const> indices)
    {
        switch (m_alphaChannel + 1) {
        case 1:
            return ReadPixels<1>(indices);
        case 2:
            return ReadPixels<2>(indices);
        case 4:
            return ReadPixels<4>(indices);
        default:
            return ReadPixels<MaxChannels>(indices);
        }
    }

    /// Neighbours in the list nearly always share a tile, so the tile is looked up only when it changes.
    template <int channels>
    void ReadPixels(std::span<int const> indices)
    {
        constexpr int tileWidth = TileRowBytes / sizeof(Sample);
        std::array<Sample*, channels> values;
        for (int channel = 0; channel < channels; ++channel)
            values[channel] = m_values.Get().Get<Sample>(channel);
        std::array<Sample const*, channels> tile{};
        // No pixel lies in the tile to start with.
        int tileLeft = -tileWidth;
        int tileTop = -TileHeight;
        for (int const i : indices) {
            int const x = m_read.x[i];
            int const y = m_read.y[i];
            if (x - tileLeft >= tileWidth || y - tileTop >= TileHeight || x < tileLeft || y < tileTop) {
                tileLeft = x - x % tileWidth;
                tileTop = y - y % TileHeight;
                auto const origin = m_reader.MoveTo(tileLeft, tileTop);
                for (int channel = 0; channel < channels; ++channel)
                    tile[channel] = origin.Get<Sample>(channel);
            }
            int const index = (y - tileTop) * tileWidth + (x - tileLeft);
            std::array<Sample, channels> pixel;
            for (int channel = 0; channel < channels; ++channel)
                pixel[channel] = tile[channel][index];
            for (int channel = 0; channel < channels; ++channel)
                values[channel][i] = pixel[channel];
        }
    }

    void AddToSums(int count)
    {
        Sample const* const alpha = m_values.Get().Get<Sample>(m_alphaChannel);
        for (int channel = 0; channel < m_alphaChannel; ++channel) {
            Sample const* const colour = m_values.Get().Get<Sample>(channel);
            for (int i = 0; i < count; ++i)
                m_sums[channel][i] += Arithmetic::Premultiply(colour[i], alpha[i]);
        }
        float* const alphaSums = m_sums[m_alphaChannel];
        for (int i = 0; i < count; ++i)
            alphaSums[i] += alpha[i];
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

    /// Where no position has been read yet.
    static constexpr int NothingRead = -1;

    int m_alphaChannel;
    int m_right;
    int m_bottom;
    double m_scale;
    std::unique_ptr<SubsampleMap> m_map;
    ConstPixelAccessor m_reader;

    float m_columns[SubsamplesPerSide][MaxSpanLength]{}; ///< The x of each pixel's sub-samples.
    SpanPositions m_positions;
    struct
    {
        int x[MaxSpanLength]{};
        int y[MaxSpanLength]{};
    } m_read; ///< The pixel whose values each position holds.
    SpanStorage m_values;
    float m_sums[MaxChannels][MaxSpanLength]{};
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
