#include "raster/pipeline/ProcessHost.h"

#include "raster/pipeline/Operation.h"
#include "raster/pipeline/ProcessTile.h"

namespace Raster {
namespace {

/// Shares the source's tile where the job would only copy it. False leaves the job to the row loop.
bool ProcessAlignedTile(ProcessRun const& run, PixelRect const& rect)
{
    if (!run.operation.IsPlainCopy(run) || run.mask || !run.WritesAllChannels() ||
        !run.transform.ToMatrix().IsIdentity())
        return false;
    auto const* const source = dynamic_cast<DynamicBitmap const*>(run.source);
    auto* const destination = dynamic_cast<DynamicBitmap*>(&run.destination);
    if (!source || !destination)
        return false;

    auto const first = destination->GetTileRange(rect);
    if (rect != destination->GetTileRect(first.left, first.top) || rect != Intersection(rect, source->GetBounds()))
        return false;
    for (int channel = 0; channel < source->GetFormatInfo().channels; ++channel)
        destination->GetMutableTile(channel, first.left, first.top) =
            source->GetConstTile(channel, first.left, first.top);
    return true;
}

void RunHostTileJob(ProcessRun const& run, PixelRect const& rect, RowProgress progress)
{
    if (!run.IsAborted() && !ProcessAlignedTile(run, rect))
        ProcessTile(run, rect, progress);
}

/// Row by row.
std::vector<PixelRect> CutIntoJobs(PixelRect const& rect, JobGrid const& grid)
{
    std::vector<PixelRect> jobs;
    for (int y = rect.top - rect.top % grid.height; y < rect.bottom; y += grid.height) {
        for (int x = rect.left - rect.left % grid.width; x < rect.right; x += grid.width)
            jobs.push_back(Intersection({x, y, x + grid.width, y + grid.height}, rect));
    }
    return jobs;
}

} // namespace

void ProcessHost(ProcessRun const& run)
{
    if (run.IsAborted())
        return;
    JobGrid const grid = run.operation.GetJobGrid(run);
    auto const jobs = CutIntoJobs(run.rect, grid);
    if (jobs.size() == 1) {
        RunHostTileJob(run, run.rect, RowProgress::Reported);
        return;
    }

    std::atomic<int> finished{0};
    auto const runJob = [&](unsigned long long index) {
        RunHostTileJob(run, jobs[index], RowProgress::Silent);
        if (run.progress && run.progressData)
            run.progress(static_cast<float>(++finished) / static_cast<float>(jobs.size()), run.progressData);
    };
    Kernel::Dispatch::DispatchParallelFor(jobs.size(), runJob, grid.maxThreads);
}

} // namespace Raster
