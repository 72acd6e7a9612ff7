#include "raster/effects/dither/ErrorDiffusionDither.h"

#include "platform/raster/PixelAccessor.h"
#include "platform/raster/WideVectors.h"

#include <algorithm>
#include <atomic>
#include <mutex>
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

/// How far a row has got: the number of its pixels, from the left, that have their colours and errors. Each has a cache
/// line of its own, which only the row and the one below it touch.
class alignas(64) RowProgress
{
public:
    /// Given up, after an abort or an exception: the rows below it are left as they are.
    static constexpr int Abandoned = -1;

    void Publish(int done)
    {
        m_done.store(done);
        // Waking is a call into the system, which would cost more than the chunks themselves.
        if (m_sleepers.load() > 0)
            m_done.notify_all();
    }

    /// Returns once `needed` pixels are done, or Abandoned when the row is given up. Says in `slept` whether it had to
    /// sleep, which the row above nearly never takes so long for on a machine with cores to spare.
    int WaitFor(int needed, bool* slept = nullptr) const
    {
        for (int spins = 0;; ++spins) {
            int const done = m_done.load();
            if (done >= needed || done == Abandoned)
                return done;
            // The row above is nearly always a chunk away, far less than the time it takes to wake a thread.
            if (spins < SpinsBeforeYielding)
                continue;
            // On a busy machine the row above may be waiting for a core, perhaps this one.
            if (spins < SpinsBeforeSleeping) {
                std::this_thread::yield();
                continue;
            }
            if (slept)
                *slept = true;
            ++m_sleepers;
            if (m_done.load() == done)
                m_done.wait(done);
            --m_sleepers;
        }
    }

private:
    /// A few microseconds: longer would keep the core from a thread that the machine has put off.
    static constexpr int SpinsBeforeYielding = 1 << 8;
    static constexpr int SpinsBeforeSleeping = 1 << 9;

    mutable std::atomic<int> m_sleepers{0}; ///< The row below, and the row that needs the room for its errors.
    std::atomic<int> m_done{0};
};

/// Rows are taken in order, each by one of the dispatcher's threads. A row takes on a chunk of its pixels once the row
/// above has done one pixel beyond that chunk, which is all that the chunk's errors come from, so every pixel sees the
/// same errors in the same order as in a pass row after row, and the bytes are those of that pass.
///
/// Only the share to the right is passed on pixel by pixel; the three that come from above are added to a chunk before
/// it is dithered, which vectorises.
class Wavefront
{
public:
    Wavefront(ProcessRun const& run, int maxThreads)
        : m_run(run), m_rect(run.rect), m_width(m_rect.Width()), m_rows(static_cast<std::size_t>(m_rect.Height())),
          m_threads(std::max(1, maxThreads > 0 ? maxThreads : static_cast<int>(std::thread::hardware_concurrency()))),
          // Enough rows of errors for every thread to be busy. With fewer, rows would wait for room, not go wrong.
          m_errorRows(m_threads + 2), m_errors(static_cast<std::size_t>(m_errorRows) * Channels * (m_width + 2)),
          m_writer(dynamic_cast<DynamicBitmap&>(run.destination)), m_tiles(FetchTiles())
    {}

    template <class Nearest>
    void Run(Nearest const& nearest, int maxThreads)
    {
        auto const work = [&](unsigned long long) { Work(nearest); };
        Kernel::Dispatch::DispatchParallelFor(static_cast<unsigned long long>(m_threads), work, maxThreads);
    }

private:
    /// A row's pixels, and what reads them.
    struct Row
    {
        int index = 0;
        int y = 0;
        // In place, only the destination's tiles are sure to hold the errors that have been diffused.
        std::unique_ptr<SpanSource> source;
        SpanStorage scratch;
        std::array<int, Channels> error{}; ///< Going to the right.
        bool slept = false;                ///< Waiting for the row above, once under way.
    };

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

    RowProgress const* Above(int row) const { return row > 0 ? &m_rows[static_cast<std::size_t>(row) - 1] : nullptr; }

    /// Takes rows in order until none is left. On a machine busier than it has cores, a row whose thread is put off
    /// holds up every row below it, so the more rows are spread, the more often all wait: when rows often have to sleep
    /// for the row above, half the workers leave, though never the last.
    template <class Nearest>
    void Work(Nearest const& nearest)
    {
        ++m_workers;
        for (int index = m_nextRow++; index < std::ssize(m_rows); index = m_nextRow++) {
            if (RunRow(index, nearest) && SleepsOften(index)) {
                int const wanted = std::max(1, m_workers.load() / 2);
                for (int now = m_wanted.load(); wanted < now && !m_wanted.compare_exchange_weak(now, wanted);) {
                }
            }
            if (Leave())
                return;
        }
        --m_workers;
    }

    /// Counts a row that slept, and says whether so many rows near it did that workers should leave. A single sleep
    /// says little: a machine that others share now and then puts off a thread for a moment, and the workers that leave
    /// don't come back.
    bool SleepsOften(int row)
    {
        std::scoped_lock const lock(m_sleepsMutex);
        if (row - m_sleepsFrom >= SleepWindow) {
            m_sleepsFrom = row;
            m_sleeps = 0;
        }
        if (++m_sleeps < SleepsBeforeLeaving)
            return false;
        m_sleepsFrom = row;
        m_sleeps = 0;
        return true;
    }

    /// Whether this worker is one too many, and has left.
    bool Leave()
    {
        for (int workers = m_workers.load(); workers > m_wanted.load();) {
            if (m_workers.compare_exchange_weak(workers, workers - 1))
                return true;
        }
        return false;
    }

    /// Returns whether the row had to sleep for the row above after its first chunk.
    template <class Nearest>
    bool RunRow(int index, Nearest const& nearest)
    {
        RowProgress& progress = m_rows[static_cast<std::size_t>(index)];
        try {
            Row row{index, m_rect.top + index,
                    m_run.source == &m_run.destination ? nullptr : m_run.operation.CreateSource(m_run)};
            // After an abort, the errors from a finished row above still come in, as they would have before it.
            bool const aborted = m_run.IsAborted();
            if (aborted && (row.index == 0 || Above(row.index)->WaitFor(m_width) != m_width)) {
                progress.Publish(RowProgress::Abandoned);
                return false;
            }
            bool const finished = ForEachChunk(row, [&](int x, PixelSpan const& pixels, int count) {
                if (!DiffuseDown(row, x, pixels, count))
                    return false;
                if (!aborted) {
                    ChooseColours(row, x, pixels, count, nearest);
                    progress.Publish(x + count - m_rect.left);
                }
                return true;
            });
            if (!finished || aborted)
                progress.Publish(RowProgress::Abandoned);
            return row.slept;
        } catch (...) {
            progress.Publish(RowProgress::Abandoned);
            throw;
        }
    }

    /// Calls visit(x, pixels, count) from left to right until it returns false, and returns false if it does.
    template <class Visitor>
    bool ForEachChunk(Row& row, Visitor const& visit)
    {
        for (int x = m_rect.left; x < m_rect.right;) {
            int const column = x / TileWidth;
            auto const pixels = GetTile(column, row.y / TileHeight)
                                    .Advanced((row.y % TileHeight * TileWidth + x % TileWidth) * SampleSize);
            int const end = std::min((column + 1) * TileWidth, m_rect.right);
            for (int left = x; left < end; left += ChunkLength) {
                if (!visit(left, pixels.Advanced((left - x) * SampleSize), std::min(ChunkLength, end - left)))
                    return false;
            }
            x = end;
        }
        return true;
    }

    /// Adds the shares from above to the pixels of a chunk, and makes room for the chunk's own errors. False when the
    /// row above was given up.
    bool DiffuseDown(Row& row, int x, PixelSpan const& pixels, int count)
    {
        int const last = x + count - m_rect.left;
        // The room for this row's errors was last used by the row that is as far above it; the row below that one
        // must have read them.
        if (int const previousUser = row.index - m_errorRows + 1; previousUser >= 0 && x == m_rect.left)
            m_rows[static_cast<std::size_t>(previousUser)].WaitFor(m_width);
        auto const* const above = Above(row.index);
        if (!above)
            return true;
        // At the start a row waits for the wavefront to reach it, however idle the machine is.
        if (above->WaitFor(std::min(last + 1, m_width), x == m_rect.left ? nullptr : &row.slept) ==
            RowProgress::Abandoned)
            return false;
        WithWidestVectors([&, count] {
            for (int channel = 0; channel < Channels; ++channel) {
                Sample* const samples = pixels.Get<Sample>(channel);
                int const* const errors = GetErrors(row.index - 1, channel, x);
                for (int i = 0; i < count; ++i) {
                    int value = AddShare(samples[i], errors[i - 1], BelowRight);
                    value = AddShare(value, errors[i], Below);
                    samples[i] = static_cast<Sample>(AddShare(value, errors[i + 1], BelowLeft));
                }
            }
        });
        return true;
    }

    static Colour GetColour(ConstPixelSpan const& span, int i)
    {
        return {span.Get<Sample>(0)[i], span.Get<Sample>(1)[i], span.Get<Sample>(2)[i], span.Get<Sample>(3)[i]};
    }

    template <class Nearest>
    void ChooseColours(Row& row, int x, PixelSpan const& pixels, int count, Nearest const& nearest)
    {
        if (row.source) {
            auto const source = row.source->SpanRead(x, row.y, count, row.scratch.Get());
            Diffuse(row, x, pixels, count, [&](int i, Colour const&) { return nearest(GetColour(source, i)); });
        } else {
            Diffuse(row, x, pixels, count, [&](int, Colour const& held) { return nearest(held); });
        }
    }

    /// Passes each pixel's error on to the right, and keeps it for the row below.
    template <class Choose>
    void Diffuse(Row& row, int x, PixelSpan const pixels, int count, Choose const& choose)
    {
        std::array<int*, Channels> errors;
        for (int channel = 0; channel < Channels; ++channel)
            errors[channel] = GetErrors(row.index, channel, x);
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
    /// Workers leave when this many rows within SleepWindow of each other have slept.
    static constexpr int SleepsBeforeLeaving = 4;
    static constexpr int SleepWindow = 64;
    static constexpr int SampleSize = sizeof(Sample);
    static constexpr int TileWidth = TileRowBytes / SampleSize;

    ProcessRun const& m_run;
    PixelRect const m_rect;
    int const m_width;
    std::vector<RowProgress> m_rows;
    std::atomic<int> m_nextRow{0};
    std::atomic<int> m_workers{0}; ///< That are taking rows.
    int const m_threads;
    std::atomic<int> m_wanted{m_threads}; ///< Workers beyond this many leave. Never less than one.
    std::mutex m_sleepsMutex;             ///< Sleeps are rare, and take longer than the lock.
    int m_sleepsFrom = 0;                 ///< The first row of the window in which sleeps are counted.
    int m_sleeps = 0;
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
        Wavefront(run, m_maxThreads).Run([](Colour const& pixel) { return NearestWebSafeColour(pixel); }, m_maxThreads);
    else
        Wavefront(run, m_maxThreads)
            .Run([&](Colour const& pixel) { return NearestPaletteColour(m_palette, pixel); }, m_maxThreads);
}

} // namespace Raster
