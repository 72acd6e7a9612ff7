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

    // What the row carries from chunk to chunk, touched only by the worker that has taken it.
    bool started = false;
    bool aborted = false;              ///< Seen at its start: the row only takes in the errors from above.
    std::array<int, Channels> error{}; ///< Going to the right.
    // In place, only the destination's tiles are sure to hold the errors that have been diffused.
    std::unique_ptr<SpanSource> source;
    std::unique_ptr<SpanStorage> scratch; ///< Only for a source, and only while the row is under way.
};

/// Rows go in order, and a row takes on a chunk of its pixels once the row above has done one pixel beyond that
/// chunk, which is all that the chunk's errors come from; so every pixel sees the same errors in the same order as in a
/// pass row after row, and the bytes are those of that pass.
///
/// No worker keeps a row: it takes the chunks of one as long as they are ready, then leaves the row for anyone and
/// takes whatever chunk is ready, the uppermost first. A worker that the machine puts off so holds up one chunk, not a
/// row and every row below it; and workers that find nothing ready wait for any row, not for one. The team is as large
/// as the machine has cores free when the dither starts: threads beyond those would only take turns on the same cores,
/// and every turn taken in the middle of a chunk holds up the rows below.
///
/// Only the share to the right is passed on pixel by pixel; the three that come from above are added to a chunk before
/// it is dithered, which vectorises.
class Wavefront
{
public:
    Wavefront(ProcessRun const& run, int maxThreads)
        : m_run(run), m_rect(run.rect), m_width(m_rect.Width()), m_height(m_rect.Height()),
          m_threads(ChooseTeam(maxThreads, m_height)), m_rows(static_cast<std::size_t>(m_height)),
          // Room for the rows that the team can have under way, and some more, so that the rows above one that is
          // held up can go on.
          m_errorRows(2 * m_threads + 2), m_errors(static_cast<std::size_t>(m_errorRows) * Channels * (m_width + 2)),
          m_writer(dynamic_cast<DynamicBitmap&>(run.destination)), m_tiles(FetchTiles())
    {}

    template <class Nearest>
    void Run(Nearest const& nearest)
    {
        auto const work = [&](unsigned long long) { Work(nearest); };
        Kernel::Dispatch::DispatchParallelFor(static_cast<unsigned long long>(m_threads), work, m_threads);
    }

private:
    static constexpr int None = -1;

    /// A team that is asked for is given; otherwise one thread for each free core, the caller's among them.
    static int ChooseTeam(int maxThreads, int rows)
    {
        int const threads = Kernel::Dispatch::GetThreadCount();
        int const team = maxThreads > 0 ? std::min(maxThreads, threads) : std::min(threads, Kernel::CountFreeCores());
        return std::clamp(team, 1, std::max(1, rows));
    }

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

    /// The errors of a row, with a zero at either end for the neighbours that the edges lack.
    int* GetErrors(int row, int channel, int x)
    {
        auto const offset = (static_cast<std::size_t>(row % m_errorRows) * Channels + channel) * (m_width + 2);
        return &m_errors[offset + static_cast<std::size_t>(x - m_rect.left + 1)];
    }

    RowState& GetRow(int index) { return m_rows[static_cast<std::size_t>(index)]; }
    RowState const& GetRow(int index) const { return m_rows[static_cast<std::size_t>(index)]; }

    bool IsOver(int row) const
    {
        int const done = GetRow(row).done.load();
        return done == m_width || done == RowState::Abandoned;
    }

    /// Where the chunk that starts at x ends: chunks keep within a tile.
    int GetChunkEnd(int x) const { return std::min({x + ChunkLength, (x / TileWidth + 1) * TileWidth, m_rect.right}); }

    /// Whether the row's next chunk can be taken: the row above has done one pixel beyond it, or is over. A row that
    /// has seen an abort waits for the whole row above.
    bool IsReady(int index, RowState const& row) const
    {
        int const done = row.done.load();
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

    /// Takes a row whose next chunk is ready, the uppermost first, or starts a new one. None when there is none.
    int Take()
    {
        int const started = m_started.load();
        for (int index = m_over.load(); index < started; ++index) {
            RowState& row = GetRow(index);
            if (!row.taken.load(std::memory_order_relaxed) && IsReady(index, row) && !row.taken.exchange(true)) {
                if (IsReady(index, row))
                    return index;
                row.taken = false;
            }
        }
        if (CanStart(started)) {
            int expected = started;
            if (m_started.compare_exchange_strong(expected, started + 1) && !GetRow(started).taken.exchange(true))
                return started;
        }
        return None;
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
    void Work(Nearest const& nearest)
    {
        int idle = 0;
        while (m_over.load() < m_height) {
            if (int const index = Take(); index != None) {
                Advance(index, nearest);
                idle = 0;
            } else if (++idle > SpinsBeforeYielding + YieldsBeforeSleeping) {
                Sleep();
                idle = 0;
            } else if (idle > SpinsBeforeYielding) {
                std::this_thread::yield();
            }
        }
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
                for (int done = row.done.load(); done < m_width && IsReady(index, row);) {
                    int const x = m_rect.left + done;
                    int const count = GetChunkEnd(x) - x;
                    PixelSpan const pixels = GetPixels(x, y);
                    DiffuseDown(index, x, pixels, count);
                    ChooseColours(row, x, y, pixels, count, nearest);
                    done += count;
                    Publish(index, done);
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
    void ChooseColours(RowState& row, int x, int y, PixelSpan const& pixels, int count, Nearest const& nearest)
    {
        int const index = y - m_rect.top;
        if (row.source) {
            auto const source = row.source->SpanRead(x, y, count, row.scratch->Get());
            Diffuse(row, index, x, pixels, count, [&](int i, Colour const&) { return nearest(GetColour(source, i)); });
        } else {
            Diffuse(row, index, x, pixels, count, [&](int, Colour const& held) { return nearest(held); });
        }
    }

    /// Passes each pixel's error on to the right, and keeps it for the row below.
    template <class Choose>
    void Diffuse(RowState& row, int index, int x, PixelSpan const pixels, int count, Choose const& choose)
    {
        std::array<int*, Channels> errors;
        for (int channel = 0; channel < Channels; ++channel)
            errors[channel] = GetErrors(index, channel, x);
        auto error = row.error; // A copy, which the stores of errors cannot alias.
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
        row.error = error;
    }

    /// Small enough that many rows overlap, large enough that waiting costs little.
    static constexpr int ChunkLength = 128;
    /// A chunk is done in a microsecond or two, far less than the time it takes to wake a thread.
    static constexpr int SpinsBeforeYielding = 1 << 8;
    /// On a busy machine the chunk that is awaited may be waiting for a core, perhaps this one.
    static constexpr int YieldsBeforeSleeping = 1 << 8;
    static constexpr int SampleSize = sizeof(Sample);
    static constexpr int TileWidth = TileRowBytes / SampleSize;

    ProcessRun const& m_run;
    PixelRect const m_rect;
    int const m_width;
    int const m_height;
    int const m_threads;
    std::vector<RowState> m_rows;
    std::atomic<int> m_started{0}; ///< Rows that have been begun, from the top.
    std::atomic<int> m_over{0};    ///< Rows that are done or given up, from the top.
    std::atomic<int> m_sleepers{0};
    std::atomic<unsigned> m_epoch{0}; ///< Moves when a sleeper may have something to do.
    int const m_errorRows;
    std::vector<int> m_errors;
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
