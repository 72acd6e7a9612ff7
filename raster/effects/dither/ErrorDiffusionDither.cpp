#include "raster/effects/dither/ErrorDiffusionDither.h"

#include "platform/raster/PixelAccessor.h"
#include "platform/raster/WideVectors.h"

#include <algorithm>

namespace Raster {
namespace {

using Colour = DynamicPalette::Colour;
using Sample = Colour::value_type;

constexpr int Channels = std::tuple_size_v<Colour>;
constexpr int Alpha = Channels - 1;

/// The sixteenths of a pixel's error that each neighbour receives.
enum Weight
{
    Right = 7,
    BelowLeft = 3,
    Below = 5,
    BelowRight = 1,
};

/// Errors gather in the pixels themselves, floored and clamped share by share, so the order of the shares matters.
int AddShare(int value, int error, Weight weight)
{
    return std::clamp<int>(value + (error * weight >> 4), 0, FullValue<Sample>);
}

/// Dithers row after row. Only the share to the right must be passed on pixel by pixel; the three that go down are
/// added afterwards for the whole row, which vectorises.
class RowDitherer
{
public:
    explicit RowDitherer(ProcessRun const& run)
        : m_rect(run.rect), m_writer(dynamic_cast<DynamicBitmap&>(run.destination)),
          // In place, only the writer is sure to see the errors that have been diffused.
          m_source(run.source == &run.destination ? nullptr : run.operation.CreateSource(run))
    {
        m_errors.fill(std::vector<int>(m_rect.Width() + 2));
    }

    template <class Nearest>
    void DitherRow(int y, Nearest const& nearest)
    {
        ForEachSpan(y, [&](int x, PixelSpan const& pixels, int count) {
            if (m_source) {
                auto const source = m_source->SpanRead(x, y, count, m_scratch.Get());
                ChooseColours(x, pixels, count, [&](int i, Colour const&) { return nearest(GetColour(source, i)); });
            } else {
                ChooseColours(x, pixels, count, [&](int, Colour const& held) { return nearest(held); });
            }
        });
        if (y + 1 < m_rect.bottom)
            ForEachSpan(y + 1, [&](int x, PixelSpan const& pixels, int count) { DiffuseDown(x, pixels, count); });
    }

    void ReleaseTiles()
    {
        m_writer.ReleaseTiles();
        if (m_source)
            m_source->ReleaseTiles();
    }

private:
    static Colour GetColour(ConstPixelSpan const& span, int i)
    {
        return {span.Get<Sample>(0)[i], span.Get<Sample>(1)[i], span.Get<Sample>(2)[i], span.Get<Sample>(3)[i]};
    }

    int* GetErrors(int channel, int x) { return &m_errors[channel][x - m_rect.left + 1]; }

    template <class Visitor>
    void ForEachSpan(int y, Visitor visit)
    {
        for (int x = m_rect.left; x < m_rect.right;) {
            auto const pixels = m_writer.MoveTo(x, y);
            int const end = std::min(m_writer.GetTileRect().right, m_rect.right);
            visit(x, pixels, end - x);
            x = end;
        }
    }

    template <class Choose>
    void ChooseColours(int x, PixelSpan const pixels, int count, Choose const& choose)
    {
        std::array<int*, Channels> errors;
        std::array<int, Channels> error;
        for (int channel = 0; channel < Channels; ++channel) {
            errors[channel] = GetErrors(channel, x);
            error[channel] = errors[channel][-1];
        }
        for (int i = 0; i < count; ++i) {
            Colour held;
            for (int channel = 0; channel < Channels; ++channel)
                held[channel] = static_cast<Sample>(AddShare(pixels.Get<Sample>(channel)[i], error[channel], Right));
            Colour const chosen = choose(i, held);
            for (int channel = 0; channel < Channels; ++channel)
                error[channel] = held[channel] - chosen[channel];
            // The sum is signed: errors that cancel out are dropped, large as they may be.
            if (chosen[Alpha] == 0 || error[0] + error[1] + error[2] + error[3] == 0)
                error = {};
            for (int channel = 0; channel < Channels; ++channel) {
                pixels.Get<Sample>(channel)[i] = chosen[channel];
                errors[channel][i] = error[channel];
            }
        }
    }

    void DiffuseDown(int x, PixelSpan const& pixels, int count)
    {
        WithWidestVectors([&, count] {
            for (int channel = 0; channel < Channels; ++channel) {
                Sample* const samples = pixels.Get<Sample>(channel);
                int const* const above = GetErrors(channel, x);
                for (int i = 0; i < count; ++i) {
                    int value = AddShare(samples[i], above[i - 1], BelowRight);
                    value = AddShare(value, above[i], Below);
                    samples[i] = static_cast<Sample>(AddShare(value, above[i + 1], BelowLeft));
                }
            }
        });
    }

    PixelRect const m_rect;
    PixelAccessorSession m_writer;
    std::unique_ptr<SpanSource> m_source;
    SpanStorage m_scratch;
    /// Of the last row, with a zero at either end for the neighbours that the edges lack.
    std::array<std::vector<int>, Channels> m_errors;
};

template <class Nearest>
void Dither(ProcessRun const& run, Nearest const& nearest)
{
    RowDitherer ditherer(run);
    for (int y = run.rect.top; y < run.rect.bottom && !run.IsAborted(); ++y) {
        ditherer.DitherRow(y, nearest);
        if (y % TileHeight == 0)
            ditherer.ReleaseTiles();
    }
}

} // namespace

ErrorDiffusionDither::ErrorDiffusionDither(DynamicPalette palette) : m_palette(std::move(palette))
{
    if (m_palette.GetSize() == 0)
        throw Kernel::Exception("A dither needs at least one colour");
}

bool ErrorDiffusionDither::Accepts(Format source, Format destination) const
{
    return source == Format::RGBA16 && destination == Format::RGBA16;
}

std::unique_ptr<SpanSource> ErrorDiffusionDither::CreateSource(ProcessRun const& run) const
{
    return Copy().CreateSource(run);
}

void ErrorDiffusionDither::ProcessOnHost(ProcessRun const& run) const
{
    if (m_palette == MakeWebSafePalette())
        Dither(run, [](Colour const& pixel) { return NearestWebSafeColour(pixel); });
    else
        Dither(run, [&](Colour const& pixel) { return NearestPaletteColour(m_palette, pixel); });
}

} // namespace Raster
