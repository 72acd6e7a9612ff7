#include "raster/pipeline/ProcessTile.h"

#include "platform/raster/DynamicBuffer.h"
#include "platform/raster/PixelAccessor.h"
#include "platform/raster/TileReplacement.h"
#include "raster/pipeline/Coverage.h"
#include "raster/pipeline/NormalBlend.h"
#include "raster/pipeline/Operation.h"

#include <optional>

namespace Raster {
namespace {

constexpr int RowsPerProgressReport = 16;

/// The planes of a whole tile that the operation hands on from a source of the same layout, read where it lies.
KeptPlanes GetKeptPlanes(ProcessRun const& run, PixelRect const& rect)
{
    auto const* const source = dynamic_cast<DynamicBitmap const*>(run.source);
    if (!source || source->GetFormat() != run.destination.GetFormat() || !run.transform.ToMatrix().IsIdentity() ||
        rect != Intersection(rect, source->GetBounds()) || source->IsPendingDelayLoad() || source->IsMipmapOnly())
        return {};
    return {source, run.operation.GetUnchangedChannels(run) & run.destination.GetFormatInfo().FullChannelSet()};
}

/// Takes one job's pixels from the operation, through the mask, into the destination.
class RowWriter
{
public:
    RowWriter(ProcessRun const& run, PixelRect const& rect)
        : m_run(run), m_format(run.destination.GetFormatInfo()), m_source(run.operation.CreateSource(run)),
          m_buffer(dynamic_cast<DynamicBuffer*>(&run.destination))
    {
        // An abort keeps the rows that are done, and so needs the old pixels below them.
        if (!run.abort && ReplacesWholeTile(run, rect))
            m_replacement.emplace(dynamic_cast<DynamicBitmap&>(run.destination), rect.left, rect.top,
                                  GetKeptPlanes(run, rect));
        else if (!m_buffer)
            m_writer.emplace(dynamic_cast<DynamicBitmap&>(run.destination));
        if (run.mask)
            m_mask = CreateNearestSampler(*run.mask->binding->bitmap, run.mask->binding->transform);
    }

    void WriteRow(int left, int right, int y)
    {
        for (int x = left; x < right;) {
            int const count = std::min(right - x, m_tileWidth - (x & (m_tileWidth - 1)));
            if (m_buffer)
                Interleave(m_format, Read(x, y, count), m_buffer->GetPixel(x, y), count);
            else if (m_mask)
                WriteMasked(x, y, count, m_writer->MoveTo(x, y));
            else
                Replace(x, y, count, m_replacement ? m_replacement->GetRow(y) : m_writer->MoveTo(x, y));
            x += count;
        }
    }

    void ReleaseTiles()
    {
        if (m_writer)
            m_writer->ReleaseTiles();
        m_source->ReleaseTiles();
        if (m_mask)
            m_mask->ReleaseTiles();
    }

    void Finish()
    {
        if (m_replacement)
            m_replacement->Commit();
    }

private:
    ConstPixelSpan Read(int x, int y, int count) { return m_source->SpanRead(x, y, count, m_pixels.Get()); }

    void Replace(int x, int y, int count, PixelSpan const& destination)
    {
        // When nothing of the destination survives, the source may work straight into it.
        auto const pixels =
            m_run.WritesAllChannels() ? m_source->SpanRead(x, y, count, destination) : Read(x, y, count);
        CopySpan(m_format, pixels, destination, count, m_run.channelMask);
    }

    void WriteMasked(int x, int y, int count, PixelSpan destination)
    {
        auto mask = m_mask->SpanRead(x, y, count, m_maskValues.Get());
        for (int const right = x + count; x < right;) {
            auto const [coverage, length] = FindCoverageRun(m_format, mask, x, right - x);
            if (coverage == Coverage::Full)
                Replace(x, y, length, destination);
            else if (coverage == Coverage::Partial)
                NormalBlend::BlendSpan(m_format, Read(x, y, length), destination, mask, length, m_run.channelMask);
            x += length;
            mask = mask.Advanced(length * m_format.sampleSize);
            destination = destination.Advanced(length * m_format.sampleSize);
        }
    }

    ProcessRun const& m_run;
    FormatInfo const& m_format;
    int const m_tileWidth = m_format.TileWidth(); ///< A power of two.
    std::unique_ptr<SpanSource> m_source;
    std::unique_ptr<SpanSource> m_mask;
    // The pixels go to one of these three.
    DynamicBuffer* m_buffer;
    std::optional<TileReplacement> m_replacement;
    std::optional<PixelAccessor> m_writer;
    SpanStorage m_pixels;
    SpanStorage m_maskValues;
};

} // namespace

bool ReplacesWholeTile(ProcessRun const& run, PixelRect const& rect)
{
    auto const* const bitmap = dynamic_cast<DynamicBitmap const*>(&run.destination);
    if (!bitmap || run.mask || !run.WritesAllChannels())
        return false;
    auto const first = bitmap->GetTileRange(rect);
    return rect == bitmap->GetTileRect(first.left, first.top);
}

void ProcessTile(ProcessRun const& run, PixelRect const& rect, RowProgress progress)
{
    RowWriter writer(run, rect);
    for (int y = rect.top; y < rect.bottom && !run.IsAborted(); ++y) {
        writer.WriteRow(rect.left, rect.right, y);
        // The row that enters a band of tiles is the first that no longer needs the band above.
        if (y % TileHeight == 0)
            writer.ReleaseTiles();
        if (progress == RowProgress::Reported && run.progress && y % RowsPerProgressReport == 0)
            run.progress(static_cast<float>(static_cast<double>(y - rect.top) / rect.Height()), run.progressData);
    }
    writer.Finish();
}

} // namespace Raster
