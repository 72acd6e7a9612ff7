/*
 * Cuts a run's rectangle into jobs on the operation's grid and spreads them over threads. Each job
 * first tries to share the source's tile and otherwise goes through the row loop.
 */
#include "raster/pipeline/ProcessHost.h"

#include "raster/pipeline/Operation.h"
#include "raster/pipeline/ProcessTile.h"

namespace Raster {
namespace {

/// Shares the source's tile where the job would only copy it. False leaves the job to the row loop.
bool ProcessAlignedTile(ProcessRun const& run, PixelRect const& rect)
{
    if (!run.operation.IsPlainCopy(run) || !run.transform.ToMatrix().IsIdentity() || !ReplacesWholeTile(run, rect))
        return false;
    auto const* const source = dynamic_cast<DynamicBitmap const*>(run.source);
    // A tile that reaches past the source's edge is left to the row loop, where the part outside
    // reads as zero.
    if (!source || rect != Intersection(rect, source->GetBounds()))
        return false;
    dynamic_cast<DynamicBitmap&>(run.destination).TakeOverTiles(*source, rect);
    return true;
}

void RunHostTileJob(ProcessRun const& run, PixelRect const& rect, RowProgress progress)
{
    // Tested for each job, so that after an abort the jobs still waiting end without writing.
    if (!run.IsAborted() && !ProcessAlignedTile(run, rect))
        ProcessTile(run, rect, progress);
}

} // namespace

void ProcessHost(ProcessRun const& run)
{
    if (run.IsAborted())
        return;
    JobGrid const grid = run.operation.GetJobGrid(run);
    auto const jobs = CutOnGrid(run.rect, grid.width, grid.height);
    if (jobs.size() == 1) {
        RunHostTileJob(run, run.rect, RowProgress::Reported);
        return;
    }

    // Each increment yields a value of its own, so four jobs report 0.25, 0.5, 0.75 and 1, in
    // whatever order the threads deliver them.
    std::atomic<int> finished{0};
    auto const runJob = [&](unsigned long long index) {
        RunHostTileJob(run, jobs[index], RowProgress::Silent);
        if (run.progress && run.progressData)
            run.progress(static_cast<float>(++finished) / static_cast<float>(jobs.size()), run.progressData);
    };
    Kernel::Dispatch::DispatchParallelFor(jobs.size(), runJob, grid.maxThreads);
}

} // namespace Raster
