/*
 * Runs raster operations through ProcessEntry, which splits them into jobs on a grid, and checks
 * the dispatcher DispatchParallelFor by itself. An operation names its job grid and hands out span
 * sources that deliver the pixels. The tests judge a run by the pixels, the progress fractions,
 * the number of sources created and the tiles still referenced afterwards. The thread limit is
 * shared by the whole process, so the test that lowers it has to put it back.
 */
#include "platform/raster/Hardware.h"
#include "raster/pipeline/driver/ProcessEntry.h"
#include "tests/support/Pixels.h"
#include "tests/support/ProgressLog.h"

#include <barrier>
#include <set>

using namespace Raster;
using namespace Testing;
using Kernel::MakeCounted;
using Kernel::Dispatch::DispatchParallelFor;

namespace {

// The fractions that a run of count jobs reports, in order: for 6 they go from 1/6 to exactly 1.
// They are compared for equality, so the division is done in float here too.
std::vector<float> Steps(int count)
{
    std::vector<float> fractions;
    for (int step = 1; step <= count; ++step)
        fractions.push_back(static_cast<float>(step) / static_cast<float>(count));
    return fractions;
}

/// A copy on a grid of its own, which may fail in one cell.
struct GridCopy : Copy
{
    JobGrid grid{100, 30};
    int failingCell = -1;
    // Counts the sources asked for. It is mutable because CreateSource is const, and atomic
    // because jobs on several threads may ask at once.
    mutable std::atomic<int> cells{0};

    JobGrid GetJobGrid(ProcessRun const&) const override { return grid; }
    std::unique_ptr<SpanSource> CreateSource(ProcessRun const& run) const override
    {
        // The count before the increment is compared, so a failingCell of 9 throws at the tenth
        // source asked for, whichever cell that is. The default of -1 matches none, as the count
        // starts at 0.
        return cells++ == failingCell ? throw Kernel::Exception("A job failed") : Copy::CreateSource(run);
    }
};

/// Has no source: every A8 pixel is the low byte of x + y.
struct Diagonals : Operation
{
    struct Source : SpanSource
    {
        ConstPixelSpan SpanRead(int x, int y, int count, PixelSpan const& scratch) override
        {
            // The cast keeps the sum modulo 256, so the pixel where x + i + y is 256 is 0 again.
            for (int i = 0; i < count; ++i)
                scratch.Get<std::uint8_t>(0)[i] = static_cast<std::uint8_t>(x + i + y);
            return scratch;
        }
    };

    std::unique_ptr<SpanSource> CreateSource(ProcessRun const&) const override { return std::make_unique<Source>(); }
    // On 600 by 20 pixels this makes 2 columns and 3 rows of cells, the last row 6 high. The cell
    // edge at x = 300 falls inside a tile and the tile edges at 256 and 512 fall inside cells, so
    // spans have to be cut at both.
    JobGrid GetJobGrid(ProcessRun const&) const override { return {300, 7}; }
    bool TriesHardware() const override { return false; }
};

TEST(Dispatch, RunsEveryIndexOnceAlsoWhenJobsDispatchAgain)
{
    constexpr int size = 40;
    std::vector<int> calls(size * size);
    // Each pair of indices has an int of its own, so no two jobs write the same one. The inner
    // dispatch has to finish even while outer jobs occupy the threads, or the test would hang.
    DispatchParallelFor(size, [&](auto row) { DispatchParallelFor(size, [&](auto i) { ++calls[row * size + i]; }); });
    EXPECT_EQ(calls, std::vector<int>(size * size, 1));
}

TEST(Dispatch, OverlapsJobsUpToTheThreadLimit)
{
    // Neither job passes the barrier before the other arrives, so the dispatch returns only if
    // both run at once. In series it would hang here, not fail.
    std::barrier meeting(2);
    DispatchParallelFor(2, [&](auto) { meeting.arrive_and_wait(); });

    std::set<std::thread::id> threads;
    // The set has no lock, which holds because each use of note is limited to one thread.
    auto const note = [&](auto) { threads.insert(std::this_thread::get_id()); };
    DispatchParallelFor(100, note, 1);
    EXPECT_EQ(threads, std::set{std::this_thread::get_id()});

    // A limit for the whole process caps every dispatch, also one that asks for more.
    Kernel::Dispatch::SetThreadLimit(2);
    EXPECT_EQ(Kernel::Dispatch::GetThreadCount(), 2);
    DispatchParallelFor(
        2, [&](auto) { meeting.arrive_and_wait(); }, 5);
    Kernel::Dispatch::SetThreadLimit(1);
    EXPECT_EQ(Kernel::Dispatch::GetThreadCount(), 1);
    threads.clear();
    DispatchParallelFor(100, note);
    EXPECT_EQ(threads, std::set{std::this_thread::get_id()});
    Kernel::Dispatch::SetThreadLimit(Kernel::Dispatch::AllThreads);
    // hardware_concurrency may return 0 when the number is unknown. The floor of two threads is
    // what lets the barrier above open on a machine with one core.
    EXPECT_EQ(Kernel::Dispatch::GetThreadCount(), static_cast<int>(std::max(2u, std::thread::hardware_concurrency())));
}

TEST(PipelineJobs, FollowTheTilesOfTheFormat)
{
    constexpr PixelRect rect{100, 200, 600, 300};
    // The rectangle crosses y = 256 and so touches two rows of tiles. A8 tiles are 256 wide and
    // give 3 columns, so 6 jobs; A16 tiles are 128 wide and give 5, so 10; AF tiles are 64 wide
    // and give 9, so 18.
    for (auto const& [format, jobs] : {std::pair{Format::A8, 6}, {Format::A16, 10}, {Format::AF, 18}}) {
        auto const source = MakeBitmap(format, 610, 301, Pixel{1});
        auto const destination = MakeCounted<DynamicBitmap>(610, 301, format);
        ProcessContext context{{&rect}};
        ProgressLog log;
        log.Attach(context);
        ProcessEntry(Copy(), *destination, *source, context);
        EXPECT_EQ(log.GetFractions(), Steps(jobs));
        // The right and bottom edges are exclusive: (599, 299) is copied, while x = 600 and y =
        // 300 stay blank.
        for (auto const& [x, y] : {std::pair{99, 200}, {100, 199}, {100, 200}, {599, 299}, {600, 299}, {599, 300}})
            EXPECT_EQ(PixelAt(*destination, x, y), Pixel{Inside(rect, x, y) ? 1.0f : 0});
    }
}

TEST(PipelineJobs, OnlyASingleJobReportsWithoutProgressData)
{
    static thread_local std::vector<float> reports;
    auto const bitmap = MakeCounted<DynamicBitmap>(300, 50, Format::RGBA8);
    for (PixelRect const rect : {PixelRect{10, 5, 200, 40}, PixelRect{10, 5, 300, 40}}) {
        ProcessContext context{{&rect, nullptr, [](float fraction, void*) { reports.push_back(fraction); }}};
        ProcessEntry(Copy(), *bitmap, *bitmap->Clone(), context);
    }
    // Both reports come from the first rectangle, which is one job of 35 rows from y = 5: at y =
    // 16 it has done 11 rows and at y = 32 it has done 27. The second rectangle reaches past x =
    // 256, takes more than one job and adds nothing.
    EXPECT_EQ(std::exchange(reports, {}), (std::vector{11.0f / 35, 27.0f / 35}));
}

TEST(PipelineJobs, MayShareATileThatIsAlsoSharedWithAClone)
{
    auto const source = MakeNoise(Format::IA16, 300, 260, 1);
    auto const original = MakeNoise(Format::IA16, 300, 260, 2);
    auto const bytes = BytesOf(*original);
    // The clone shares its tiles with the original, and cells of 100 by 30 put several jobs in one
    // tile. The tile must be parted from the original once for all of them: a second parting could
    // lose pixels already written, and none would change the original.
    auto const destination = original->Clone();
    ProcessContext context;
    ProcessEntry(GridCopy(), *destination, *source, context);
    EXPECT_TRUE(SamePixels(*destination, *source));
    EXPECT_TRUE(BytesOf(*original) == bytes);
}

TEST(PipelineJobs, TakeGeneratedPixelsAcrossTileEdges)
{
    auto const bitmap = MakeCounted<DynamicBitmap>(600, 20, Format::A8);
    auto const failures = Hardware::GetFailedKernels();
    ProcessRequest request;
    ProcessEntry(Diagonals(), *bitmap, request);
    EXPECT_TRUE(HasPixels(*bitmap, [](int x, int y) { return Pixel{static_cast<float>((x + y) % 256)}; }));
    EXPECT_EQ(Hardware::GetFailedKernels(), failures);
}

TEST(PipelineJobs, LeaveNoTileHeldAfterAnExceptionOrAnAbort)
{
    auto const source = MakeNoise(Format::A8, 300, 300);
    auto const destination = MakeCounted<DynamicBitmap>(300, 300, Format::A8);
    GridCopy failing;
    failing.failingCell = 9;
    ProcessContext context;
    EXPECT_THROW(ProcessEntry(failing, *destination, *source, context), Kernel::Exception);
    EXPECT_FALSE(HasReferencedTiles(*source) || HasReferencedTiles(*destination));

    struct Canceller
    {
        bool abort = false;
        std::atomic<int> reports{0};
    } canceller;
    // Each report sets the abort flag, so the first job to finish stops the rest. With four
    // threads at most four jobs can have asked for a source by then. All 30 cells, 3 columns by 10
    // rows, still report.
    auto const cancel = [](float, void* data) {
        Kernel::SetAborted(&static_cast<Canceller*>(data)->abort);
        ++static_cast<Canceller*>(data)->reports;
    };
    context = {{nullptr, &canceller.abort, cancel, &canceller}};
    GridCopy aborted;
    aborted.grid.maxThreads = 4;
    ProcessEntry(aborted, *destination, *source, context);
    EXPECT_LE(aborted.cells, 4);
    EXPECT_EQ(canceller.reports, 30) << "skipped jobs report too";
    EXPECT_FALSE(HasReferencedTiles(*source) || HasReferencedTiles(*destination));
}

} // namespace
