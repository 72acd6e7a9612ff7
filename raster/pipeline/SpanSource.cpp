/*
 * Reads spans of pixels from a bitmap or a buffer through an affine matrix. The base class maps
 * positions and treats the edges: a move by whole pixels is read as a row, and other matrices map
 * each pixel by itself. The two derived classes fetch the pixels, from tiles or from interleaved
 * memory.
 */
#include "raster/pipeline/SpanSource.h"

#include "platform/kernel/Numeric.h"
#include "platform/raster/DynamicBuffer.h"
#include "platform/raster/PixelAccessor.h"

#include <cmath>
#include <optional>

namespace Raster {
namespace {

using Position = Kernel::PointT<int>;

/// The matrix as a move by whole pixels, if it is one, and one that cannot overflow a position.
std::optional<Position> AsOffset(AffineTransform::Params const& matrix)
{
    constexpr double limit = 1 << 30;
    // Comes before the truncation, which needs values that fit an int. The test is negated so that
    // NaN is refused too.
    if (!(std::abs(matrix.tx) < limit && std::abs(matrix.ty) < limit))
        return std::nullopt;
    Position const offset{Kernel::TruncateToInt(matrix.tx), Kernel::TruncateToInt(matrix.ty)};
    // A move by 3.5 truncates to 3 and then differs from the matrix, as does one with a scale, so
    // both are mapped pixel by pixel.
    return matrix == Kernel::Affine::Translation(offset.x, offset.y) ? std::optional(offset) : std::nullopt;
}

/// The mapping and the edges; how pixels are stored is left to the two classes below.
class NearestSampler : public SpanSource
{
public:
    NearestSampler(DynamicBase const& image, AffineTransform::Params const& matrix)
        : m_format(image.GetFormatInfo()), m_image(image), m_matrix(matrix), m_offset(AsOffset(matrix))
    {}

    ConstPixelSpan SpanRead(int x, int y, int count, PixelSpan const& scratch) override
    {
        if (m_offset)
            return ReadRow(x + m_offset->x, y + m_offset->y, count, scratch);

        for (int i = 0; i < count; ++i) {
            // With a scale of 0.5, pixel 3 has its centre at 3.5, which maps to 1.75 and so to
            // pixel 1. Rounding down rather than toward zero keeps -0.5 outside, at -1, instead of
            // pulling it onto pixel 0.
            auto const centre = m_matrix.Apply({x + i + 0.5, y + 0.5});
            m_positions[i] = {Kernel::FloorToInt(centre.x), Kernel::FloorToInt(centre.y)};
        }
        Gather(std::span(m_positions).first(count), scratch);
        return scratch;
    }

protected:
    /// Neighbouring pixels that all lie in the image, returned as by SpanRead.
    virtual ConstPixelSpan ReadInside(int x, int y, int count, PixelSpan const& scratch) = 0;
    /// Pixels from anywhere.
    virtual void Gather(std::span<Position const> positions, PixelSpan const& out) = 0;

    FormatInfo const& m_format;

private:
    ConstPixelSpan ReadRow(int x, int y, int count, PixelSpan const& scratch)
    {
        if (m_image.Contains(x, y) && count <= m_image.GetWidth() - x)
            return ReadInside(x, y, count, scratch);

        auto const inside = Intersection({x, y, x + count, y + 1}, m_image.GetBounds());
        // Clearing first leaves zeros wherever the image doesn't reach. For x = -3 and 10 pixels
        // of a wide image, the 7 from column 0 on then land 3 samples into scratch.
        ClearSpan(m_format, scratch, count);
        if (!inside.IsEmpty()) {
            auto const part = scratch.Advanced((inside.left - x) * m_format.sampleSize);
            // ReadInside may return a tile's own memory instead of filling part, so the result
            // still has to be copied.
            CopySpan(m_format, ReadInside(inside.left, y, inside.Width(), part), part, inside.Width());
        }
        return scratch;
    }

    // Held by reference, so the image must outlive the sampler.
    DynamicBase const& m_image;
    AffineTransform::Params m_matrix;
    std::optional<Position> m_offset;
    // Bounds the count of a mapped span to MaxSpanLength.
    std::array<Position, MaxSpanLength> m_positions;
};

class BitmapSampler final : public NearestSampler
{
public:
    BitmapSampler(DynamicBitmap const& bitmap, AffineTransform::Params const& matrix)
        : NearestSampler(bitmap, matrix), m_reader(bitmap)
    {}

    void ReleaseTiles() override { m_reader.ReleaseTiles(); }

private:
    ConstPixelSpan ReadInside(int x, int y, int count, PixelSpan const& scratch) override
    {
        for (int done = 0; done < count;) {
            auto const pixels = m_reader.MoveTo(x + done, y);
            int const length = std::min(count - done, m_reader.GetTileRect().right - (x + done));
            // Holds only on the first pass, when a single tile covers the whole span; its memory
            // is then returned without a copy. A span of 20 that starts 8 pixels before a tile's
            // edge is instead gathered in scratch, as 8 and then 12.
            if (length == count)
                return pixels;
            CopySpan(m_format, pixels, scratch.Advanced(done * m_format.sampleSize), length);
            done += length;
        }
        return scratch;
    }

    void Gather(std::span<Position const> positions, PixelSpan const& out) override
    {
        // The argument of the lambda only carries the sample type.
        VisitSampleType(m_format, [&]<class Sample>(Sample) { m_reader.Gather<Sample>(positions, out); });
    }

    ConstPixelAccessor m_reader;
};

class BufferSampler final : public NearestSampler
{
public:
    BufferSampler(DynamicBuffer const& buffer, AffineTransform::Params const& matrix)
        : NearestSampler(buffer, matrix), m_buffer(buffer)
    {}

private:
    ConstPixelSpan ReadInside(int x, int y, int count, PixelSpan const& scratch) override
    {
        // A buffer's pixels are interleaved and a span's channels are separate, so scratch is
        // filled even for a row that lies wholly inside.
        Deinterleave(m_format, m_buffer.GetPixel(x, y), scratch, count);
        return scratch;
    }

    void Gather(std::span<Position const> positions, PixelSpan const& out) override
    {
        PixelSpan next = out;
        for (auto const [x, y] : positions) {
            // Positions outside take their one pixel from the zero tile, which gives the same
            // zeros as the cleared part of a row.
            Deinterleave(m_format, m_buffer.Contains(x, y) ? m_buffer.GetPixel(x, y) : GetZeroTile(), next, 1);
            next = next.Advanced(m_format.sampleSize);
        }
    }

    DynamicBuffer const& m_buffer;
};

} // namespace

std::unique_ptr<SpanSource> CreateNearestSampler(DynamicBase const& image, AffineTransform::Params const& matrix)
{
    if (auto const* const bitmap = dynamic_cast<DynamicBitmap const*>(&image))
        return std::make_unique<BitmapSampler>(*bitmap, matrix);
    // The cast to a reference throws std::bad_cast for an image that is neither a bitmap nor a
    // buffer.
    return std::make_unique<BufferSampler>(dynamic_cast<DynamicBuffer const&>(image), matrix);
}

} // namespace Raster
