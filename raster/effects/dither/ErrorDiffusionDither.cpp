#include "raster/effects/dither/ErrorDiffusionDither.h"

#include "platform/kernel/Load.h"
#include "platform/raster/PixelAccessor.h"
#include "platform/raster/WideVectors.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace Raster {
namespace {

using Colour = DynamicPalette::Colour;
using Sample = Colour::value_type;

constexpr int Channels = std::tuple_size_v<Colour>;
using Errors = std::array<int, Channels>;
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

/// A row of the rectangle on its way through the wavefront.
struct alignas(64) RowState
{
    /// Given up, after an abort or an exception: the rows below it are left as they are.
    static constexpr int Abandoned = -1;

    /// How far the row has got: the number of its pixels, from the left, that have their colours and errors.
    std::atomic<int> done{0};
    /// Held by the one worker that is taking the row's next chunk. Whoever takes it next sees what that one left.
    std::atomic<bool> taken{false};

    // What the row carries from chunk to chunk, touched only by the worker that has taken it. On the same line as the
    // above, which the taker has to fetch anyway.
    bool started = false;
    bool aborted = false; ///< Seen at its start: the row only takes in the errors from above.
    Errors error{};       ///< Going to the right.
    // In place, only the destination's tiles are sure to hold the errors that have been diffused.
    std::unique_ptr<SpanSource> source;
    std::unique_ptr<SpanStorage> scratch; ///< Only for a source, and only while the row is under way.
};

/// Rows go in order, and a row takes on a chunk of its pixels once the row above has done one pixel beyond that
/// chunk, which is all that the chunk's errors come from; so every pixel sees the same errors in the same order as in a
/// pass row after row, and the bytes are those of that pass.
///
/// Each worker has a band of columns, whole tiles, and takes its band's chunks row after row: the errors of the row
/// above and the pixels below them are then still in its own cache, and only a band's edges pass from core to core. A
/// band lags the one on its left by a row, and keeps up with it, since it needs no more of the row above than the
/// first chunk of the band on its right. A worker waits a little for its band's next chunk while it holds the row,
/// then gives the row back; one that finds its band still waiting after a while takes whatever chunk is ready, the
/// uppermost first, so a worker that the machine puts off holds up only the chunk that it is doing, or a moment's
/// wait; and workers that find nothing ready wait for any row, not for one. The team is at most as large as the
/// machine has cores free when the dither starts: threads beyond those would only take turns on the same cores, and
/// every turn taken in the middle of a chunk holds up the rows below.
///
/// Only the share to the right is passed on pixel by pixel; the three that come from above are added to a chunk before
/// it is dithered, which vectorises.
class Wavefront
{
public:
    Wavefront(ProcessRun const& run, int maxThreads)
        : m_run(run), m_rect(run.rect), m_width(m_rect.Width()), m_height(m_rect.Height()),
          m_bandEnds(SplitIntoBands(m_rect, maxThreads)), m_threads(static_cast<int>(m_bandEnds.size())),
          m_rows(static_cast<std::size_t>(m_height)),
          // Room for the rows that the team can have under way, and some more, so that the rows above one that is
          // held up can go on.
          m_errorRows(2 * m_threads + 2), m_errorBands(PlaceErrorBands()),
          m_errors(m_errorBands.back().offset + PageInts), m_errorPages(AlignToPage(m_errors.data())),
          m_writer(dynamic_cast<DynamicBitmap&>(run.destination)), m_tiles(FetchTiles())
    {}

    template <class Nearest>
    void Run(Nearest const& nearest)
    {
        auto const work = [&](unsigned long long worker) { Work(static_cast<int>(worker), nearest); };
        Kernel::Dispatch::DispatchParallelFor(static_cast<unsigned long long>(m_threads), work, m_threads);
    }

private:
    static constexpr int None = -1;

    struct ErrorBand
    {
        std::size_t offset; ///< From the first page.
        int origin;         ///< The pixel of a row's first entry.
        int stride;         ///< Whole lines.
    };

    /// Where each worker's band ends, from the rectangle's left: whole tiles, about as many pixels in each band. A
    /// band that ended within a tile would have its first line of each row fetched by the neighbour on its left, as a
    /// core fetches the line after the last that it reads, and lose it from its own cache.
    ///
    /// A team that is asked for is given, under the dispatcher's limit, up to a band for each tile. Otherwise it has
    /// one thread for each core that is free, the caller's among them, and then only as many as it takes for the
    /// widest band, since the others would wait for that one; and bands of two tiles or more, since a band of one
    /// waits for its neighbour's first chunk of the row above in every row.
    static std::vector<int> SplitIntoBands(PixelRect const& rect, int maxThreads)
    {
        std::vector<int> starts{0};
        for (int x = (rect.left / TileWidth + 1) * TileWidth; x < rect.right; x += TileWidth)
            starts.push_back(x - rect.left);
        starts.push_back(rect.Width());
        int const tiles = static_cast<int>(starts.size()) - 1;
        int const threads = Kernel::Dispatch::GetThreadCount();
        int bands = std::clamp(
            std::min({threads, maxThreads > 0 ? maxThreads : Kernel::CountFreeCores(), rect.Height()}), 1, tiles);
        if (maxThreads <= 0) {
            int const tilesInBand = std::max((tiles + bands - 1) / bands, std::min(2, tiles));
            bands = (tiles + tilesInBand - 1) / tilesInBand;
        }
        std::vector<int> ends;
        auto start = starts.begin();
        for (int band = 1; band < bands; ++band) {
            auto const share = static_cast<int>(static_cast<long long>(rect.Width()) * band / bands);
            // The first start at the share or beyond, leaving every band at least one tile.
            start = std::max(start + 1, std::lower_bound(start + 1, starts.end() - 1 - (bands - band), share));
            ends.push_back(*start);
        }
        ends.push_back(rect.Width());
        return ends;
    }

    /// Where the band in which the row's next chunk lies ends: the part of the row that one taker goes on with.
    int GetBandEnd(int done) const { return m_bandEnds[static_cast<std::size_t>(GetBand(m_rect.left + done))]; }

    std::vector<PixelSpan> FetchTiles()
    {
        auto& bitmap = dynamic_cast<DynamicBitmap&>(m_run.destination);
        m_tileRange = bitmap.GetTileRange(m_rect);
        std::vector<PixelSpan> tiles;
        for (int row = m_tileRange.top; row < m_tileRange.bottom; ++row) {
            for (int column = m_tileRange.left; column < m_tileRange.right; ++column)
                tiles.push_back(m_writer.MoveTo(column * TileWidth, row * TileHeight));
        }
        return tiles;
    }

    PixelSpan const& GetTile(int column, int row) const
    {
        return m_tiles[static_cast<std::size_t>((row - m_tileRange.top) * m_tileRange.Width() + column -
                                                m_tileRange.left)];
    }

    /// Where each band's errors lie in m_errors, each band's rows on pages of their own: the machine fetches lines
    /// ahead of those that a core reads, and would take a neighbour's from its cache. A band's rows start on a line
    /// and have a line before and after them, for the errors that its neighbours write there; the band's first line
    /// starts at the line before its first pixel, the band on the left's at the rectangle's left.
    std::vector<ErrorBand> PlaceErrorBands() const
    {
        std::vector<ErrorBand> bands;
        std::size_t offset = 0;
        for (std::size_t band = 0; band < m_bandEnds.size(); ++band) {
            int const begin = m_rect.left + (band == 0 ? 0 : m_bandEnds[band - 1]);
            int const origin = begin / IntsInLine * IntsInLine - IntsInLine;
            int const end = m_rect.left + m_bandEnds[band];
            int const stride = (end + 1 - origin + IntsInLine - 1) / IntsInLine * IntsInLine;
            bands.push_back({offset, origin, stride});
            auto const size = static_cast<std::size_t>(m_errorRows) * Channels * static_cast<std::size_t>(stride);
            offset += (size + PageInts - 1) / PageInts * PageInts;
        }
        bands.push_back({offset, 0, 0});
        return bands;
    }

    static int* AlignToPage(int* errors)
    {
        auto const address = reinterpret_cast<std::uintptr_t>(errors);
        return reinterpret_cast<int*>((address + PageBytes - 1) / PageBytes * PageBytes);
    }

    /// The band whose chunks include the pixel at x.
    int GetBand(int x) const
    {
        auto const end = std::upper_bound(m_bandEnds.begin(), m_bandEnds.end(), x - m_rect.left);
        return static_cast<int>(std::min(end, m_bandEnds.end() - 1) - m_bandEnds.begin());
    }

    /// The errors of a row in a band, with the errors of the neighbours' pixels at either end, and a zero at the
    /// rectangle's edges.
    int* GetErrors(int band, int row, int channel, int x)
    {
        ErrorBand const& place = m_errorBands[static_cast<std::size_t>(band)];
        auto const line = static_cast<std::size_t>(row % m_errorRows) * Channels + static_cast<std::size_t>(channel);
        return m_errorPages + place.offset + line * static_cast<std::size_t>(place.stride) +
               static_cast<std::size_t>(x - place.origin);
    }
    int* GetErrors(int row, int channel, int x) { return GetErrors(GetBand(x), row, channel, x); }

    /// Passes the errors at a chunk's ends to the neighbours whose bands they border.
    void ShareEdges(int row, int x, int count)
    {
        int const band = GetBand(x);
        int const last = x + count - 1;
        for (int channel = 0; channel < Channels; ++channel) {
            if (band > 0 && GetBand(x - 1) == band - 1)
                *GetErrors(band - 1, row, channel, x) = *GetErrors(band, row, channel, x);
            if (last + 1 < m_rect.right && GetBand(last + 1) == band + 1)
                *GetErrors(band + 1, row, channel, last) = *GetErrors(band, row, channel, last);
        }
    }

    RowState& GetRow(int index) { return m_rows[static_cast<std::size_t>(index)]; }
    RowState const& GetRow(int index) const { return m_rows[static_cast<std::size_t>(index)]; }

    bool IsOver(int row) const
    {
        int const done = GetRow(row).done.load();
        return done == m_width || done == RowState::Abandoned;
    }

    /// Where the chunk that starts at x ends: chunks start at multiples of their length, so they keep within a tile
    /// and bands start on a line of errors.
    int GetChunkEnd(int x) const { return std::min((x / ChunkLength + 1) * ChunkLength, m_rect.right); }

    /// Whether the row's next chunk can be taken: the row above has done one pixel beyond it, or is over. A row that
    /// has seen an abort waits for the whole row above.
    bool IsReady(int index, RowState const& row) const { return IsReady(index, row.done.load()); }

    bool IsReady(int index, int done) const
    {
        if (done == m_width || done == RowState::Abandoned)
            return false;
        if (index == 0)
            return true;
        int const above = GetRow(index - 1).done.load();
        if (above == RowState::Abandoned || above == m_width)
            return true;
        // Only its taker knows that a row has seen an abort; it gives the row back until the row above is over.
        return above >= std::min(GetChunkEnd(m_rect.left + done) - m_rect.left + 1, m_width);
    }

    /// Takes the uppermost row whose next chunk is ready and in the band, or starts a new row for the band on the left.
    /// None when there is none. The rows before `first` have passed the band.
    int TakeInBand(int& first, int begin, int end)
    {
        int const started = m_started.load();
        for (; first < started; ++first) {
            if (int const done = GetRow(first).done.load(); done < end && done != RowState::Abandoned)
                break;
        }
        // A row reaches the band only after the one above it has.
        for (int index = first; index < std::min(started, first + RowsInBand); ++index) {
            RowState& row = GetRow(index);
            int const done = row.done.load();
            if (done < begin)
                return None;
            if (done < end && TakeIfReady(index, row))
                return index;
        }
        return begin == 0 && first == started ? Start(started) : None;
    }

    bool TakeIfReady(int index, RowState& row)
    {
        if (!row.taken.load(std::memory_order_relaxed) && IsReady(index, row) && !row.taken.exchange(true)) {
            if (IsReady(index, row))
                return true;
            row.taken = false;
        }
        return false;
    }

    int Start(int started)
    {
        if (CanStart(started)) {
            int expected = started;
            if (m_started.compare_exchange_strong(expected, started + 1) && !GetRow(started).taken.exchange(true))
                return started;
        }
        return None;
    }

    /// Takes a row whose next chunk is ready, the uppermost first, or starts a new one. None when there is none.
    int Take()
    {
        int const started = m_started.load();
        for (int index = m_over.load(); index < started; ++index) {
            if (TakeIfReady(index, GetRow(index)))
                return index;
        }
        return Start(started);
    }

    /// Whether the next row may begin. A new row writes its errors where those of the row that far above were, once
    /// the row below that one has read them.
    bool CanStart(int index) const
    {
        return index < m_height && (index < m_errorRows || IsOver(index - m_errorRows + 1)) &&
               IsReady(index, GetRow(index));
    }

    /// Whether a worker has anything to do, or can leave.
    bool HasWork() const
    {
        int const started = m_started.load();
        if (m_over.load() == m_height || CanStart(started))
            return true;
        for (int index = m_over.load(); index < started; ++index) {
            RowState const& row = GetRow(index);
            if (!row.taken.load() && IsReady(index, row))
                return true;
        }
        return false;
    }

    /// Takes chunks until every row is over. Waiting for a chunk is short on a machine with cores to spare; on a busy
    /// one, the chunk may wait for a worker that the machine has put off, perhaps to give this one's core to it.
    template <class Nearest>
    void Work(int worker, Nearest const& nearest)
    {
        int const begin = worker == 0 ? 0 : m_bandEnds[static_cast<std::size_t>(worker - 1)];
        int const end = m_bandEnds[static_cast<std::size_t>(worker)];
        int first = 0;
        int idle = 0;
        while (m_over.load() < m_height) {
            if (int const index = TakeInBand(first, begin, end); index != None) {
                Advance(index, nearest);
                idle = 0;
            } else if (int const other = idle >= SpinsBeforeHelping ? Take() : None; other != None) {
                Advance(other, nearest);
                // Its own band may be held up for long: it goes on helping without waiting again.
                idle = SpinsBeforeHelping;
            } else if (++idle > SpinsBeforeHelping + SpinsBeforeYielding + YieldsBeforeSleeping) {
                Sleep();
                idle = 0;
            } else if (idle > SpinsBeforeHelping + SpinsBeforeYielding) {
                std::this_thread::yield();
            } else {
                Pause();
            }
        }
    }

    static void Pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    void Sleep()
    {
        ++m_sleepers;
        // What was done before the count went up woke no one: look again before sleeping.
        if (unsigned const epoch = m_epoch.load(); !HasWork())
            m_epoch.wait(epoch);
        --m_sleepers;
    }

    /// Says that something may have become ready.
    void Wake()
    {
        // Waking is a call into the system, which would cost more than the chunks themselves.
        if (m_sleepers.load() > 0) {
            ++m_epoch;
            m_epoch.notify_all();
        }
    }

    void Publish(int index, int done)
    {
        RowState& row = GetRow(index);
        if (done == m_width || done == RowState::Abandoned) {
            row.source.reset();
            row.scratch.reset();
        }
        row.done = done;
        if (done == m_width || done == RowState::Abandoned) {
            // Rows nearly always end in order, as each ends after the one above; m_over counts those over from the top.
            for (int over = m_over.load(); over < m_height && IsOver(over);) {
                if (m_over.compare_exchange_weak(over, over + 1))
                    ++over;
            }
        }
        Wake();
    }

    /// Runs the row's chunks as long as they are ready, then gives the row back.
    template <class Nearest>
    void Advance(int index, Nearest const& nearest)
    {
        RowState& row = GetRow(index);
        try {
            if (!row.started) {
                row.started = true;
                row.aborted = m_run.IsAborted();
                if (!row.aborted && m_run.source != &m_run.destination) {
                    row.source = m_run.operation.CreateSource(m_run);
                    row.scratch = std::make_unique<SpanStorage>();
                }
            }
            int const y = m_rect.top + index;
            int const above = index == 0 ? m_width : GetRow(index - 1).done.load();
            if (above == RowState::Abandoned || (row.aborted && index == 0)) {
                Publish(index, RowState::Abandoned);
            } else if (row.aborted) {
                // After an abort, the errors from a finished row above still come in, as they would have before it.
                if (above == m_width) {
                    for (int x = m_rect.left; x < m_rect.right; x = GetChunkEnd(x))
                        DiffuseDown(index, x, GetPixels(x, y), GetChunkEnd(x) - x);
                    Publish(index, RowState::Abandoned);
                }
            } else {
                // Progress is shown only where others look for it: after the first chunk, which the band on the left
                // needs for the row below, and where the taker leaves the row. Showing every chunk would take the
                // row's line from the taker's cache again and again, since the neighbours look at it while they wait.
                int const begin = row.done.load(std::memory_order_relaxed);
                int const end = GetBandEnd(begin);
                Errors error = row.error;
                for (int done = begin; done < end && WaitUntilReady(index, done);) {
                    int const x = m_rect.left + done;
                    int const count = GetChunkEnd(x) - x;
                    PixelSpan const pixels = GetPixels(x, y);
                    DiffuseDown(index, x, pixels, count);
                    ChooseColours(row, error, x, y, pixels, count, nearest);
                    done += count;
                    bool const leaving = done == end || !WaitUntilReady(index, done);
                    if (leaving) // For whoever takes the row next.
                        row.error = error;
                    if (leaving || done - count == begin)
                        Publish(index, done);
                    if (leaving)
                        break;
                }
            }
            row.taken = false;
        } catch (...) {
            Publish(index, RowState::Abandoned);
            row.taken = false;
            throw;
        }
        Wake();
    }

    /// Whether the row's next chunk is ready, or becomes ready soon: it nearly always comes within a chunk's time,
    /// and giving the row back and taking it again would cost more.
    bool WaitUntilReady(int index, int done) const
    {
        for (int spin = 0; !IsReady(index, done); ++spin) {
            if (spin == SpinsWhileHolding)
                return false;
            Pause();
        }
        return true;
    }

    PixelSpan GetPixels(int x, int y) const
    {
        return GetTile(x / TileWidth, y / TileHeight)
            .Advanced((y % TileHeight * TileWidth + x % TileWidth) * SampleSize);
    }

    /// Adds the shares from above to the pixels of a chunk.
    void DiffuseDown(int index, int x, PixelSpan const& pixels, int count)
    {
        if (index == 0)
            return;
        WithWidestVectors([&, count] {
            for (int channel = 0; channel < Channels; ++channel) {
                Sample* const samples = pixels.Get<Sample>(channel);
                int const* const errors = GetErrors(index - 1, channel, x);
                for (int i = 0; i < count; ++i) {
                    int value = AddShare(samples[i], errors[i - 1], BelowRight);
                    value = AddShare(value, errors[i], Below);
                    samples[i] = static_cast<Sample>(AddShare(value, errors[i + 1], BelowLeft));
                }
            }
        });
    }

    static Colour GetColour(ConstPixelSpan const& span, int i)
    {
        return {span.Get<Sample>(0)[i], span.Get<Sample>(1)[i], span.Get<Sample>(2)[i], span.Get<Sample>(3)[i]};
    }

    template <class Nearest>
    void ChooseColours(RowState const& row, Errors& error, int x, int y, PixelSpan const& pixels, int count,
                       Nearest const& nearest)
    {
        int const index = y - m_rect.top;
        if (row.source) {
            auto const source = row.source->SpanRead(x, y, count, row.scratch->Get());
            Diffuse(error, index, x, pixels, count,
                    [&](int i, Colour const&) { return nearest(GetColour(source, i)); });
        } else {
            Diffuse(error, index, x, pixels, count, [&](int, Colour const& held) { return nearest(held); });
        }
    }

    /// Passes each pixel's error on to the right, and keeps it for the row below.
    template <class Choose>
    void Diffuse(Errors& carried, int index, int x, PixelSpan const pixels, int count, Choose const& choose)
    {
        std::array<int*, Channels> errors;
        for (int channel = 0; channel < Channels; ++channel)
            errors[channel] = GetErrors(index, channel, x);
        auto error = carried; // A copy, which the stores of errors cannot alias.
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
        carried = error;
        ShareEdges(index, x, count);
    }

    static constexpr int LineBytes = 64;
    static constexpr int IntsInLine = LineBytes / sizeof(int);
    /// A tile's width: a band of three tiles needs only the first of the next band's row above to finish its own row,
    /// and a chunk costs little beyond its pixels. Half as long was no faster.
    static constexpr int ChunkLength = 128;
    /// The rows in which a worker looks for its band's next chunk: the uppermost that has not passed the band, and the
    /// next ones, which may be ready when that one is held up.
    static constexpr int RowsInBand = 3;
    /// A chunk is done in a microsecond or less: the band's next one is nearly always coming, from a neighbour that is
    /// at work, and helping elsewhere would take away another worker's chunk and the cache that goes with it.
    static constexpr int SpinsBeforeHelping = 1 << 10;
    /// About a chunk's time. A taker that the machine puts off while it waits holds up the rows below.
    static constexpr int SpinsWhileHolding = 1 << 6;
    /// Far less than the time it takes to wake a thread.
    static constexpr int SpinsBeforeYielding = 1 << 8;
    /// On a busy machine the chunk that is awaited may be waiting for a core, perhaps this one.
    static constexpr int YieldsBeforeSleeping = 1 << 8;
    static constexpr int SampleSize = sizeof(Sample);
    static constexpr int TileWidth = TileRowBytes / SampleSize;
    static_assert(TileWidth % ChunkLength == 0 && ChunkLength % IntsInLine == 0);

    ProcessRun const& m_run;
    PixelRect const m_rect;
    int const m_width;
    int const m_height;
    std::vector<int> const m_bandEnds; ///< One for each worker.
    int const m_threads;
    std::vector<RowState> m_rows;
    // Each on a line of its own, away from what the chunks read.
    alignas(64) std::atomic<int> m_started{0}; ///< Rows that have been begun, from the top.
    alignas(64) std::atomic<int> m_over{0};    ///< Rows that are done or given up, from the top.
    alignas(64) std::atomic<int> m_sleepers{0};
    std::atomic<unsigned> m_epoch{0}; ///< Moves when a sleeper may have something to do.
    alignas(64) int const m_errorRows;
    static constexpr int PageBytes = 4096;
    static constexpr int PageInts = PageBytes / sizeof(int);
    std::vector<ErrorBand> const m_errorBands; ///< And the end of the last.
    std::vector<int> m_errors;
    int* const m_errorPages;
    PixelAccessorSession m_writer;
    PixelRect m_tileRange;
    /// Every tile of the rectangle is held from the start, so that rows find their pixels without a lock.
    std::vector<PixelSpan> m_tiles;
};

} // namespace

ErrorDiffusionDither::ErrorDiffusionDither(DynamicPalette palette, int maxThreads)
    : m_palette(std::move(palette)), m_maxThreads(maxThreads)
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
        Wavefront(run, m_maxThreads).Run([](Colour const& pixel) { return NearestWebSafeColour(pixel); });
    else
        Wavefront(run, m_maxThreads).Run([&](Colour const& pixel) { return NearestPaletteColour(m_palette, pixel); });
}

} // namespace Raster
