/*
 * Lets the pixel pipeline fill a bitmap by drawing nodes instead of reading another bitmap.
 * FlattenFormatDispatch checks the formats and passes a RenderNode to ProcessEntry; the operation
 * supplies the job grid and the sources that draw.
 */
#include "raster/effects/flatten/RenderNode.h"

#include "raster/effects/flatten/NodeTileSource.h"
#include "raster/pipeline/driver/ProcessEntry.h"

namespace Raster {
namespace {

/// The operation whose pixels are drawn nodes. Jobs and blocks share one grid, so each block is drawn once.
class RenderNode : public Operation
{
public:
    explicit RenderNode(DynamicNodeRenderingEngine const& engine) : m_engine(engine) {}

    std::unique_ptr<SpanSource> CreateSource(ProcessRun const& run) const override
    {
        return std::make_unique<NodeTileSource>(m_engine, GetBlockSize(run), run.abort);
    }

    JobGrid GetJobGrid(ProcessRun const& run) const override
    {
        auto const block = GetBlockSize(run);
        return {block.width, block.height, m_engine.GetSettings().maxThreads};
    }

    bool TriesHardware() const override { return false; }

private:
    // Both the sources and the job grid must take their size from here: with different sizes, two
    // jobs could each draw the same block.
    static Kernel::SizeT<int> GetBlockSize(ProcessRun const& run)
    {
        return GetVariableTileDimensionsForClipRect(run.rect, run.destination.GetFormatInfo().sampleSize);
    }

    DynamicNodeRenderingEngine const& m_engine;
};

} // namespace

void FlattenFormatDispatch(DynamicNodeRenderingEngine const& engine, DynamicBitmap& bitmap, ProcessRequest& request)
{
    // This comes before the format check, so that an alpha-only bitmap is left alone even though
    // its format differs from the engine's.
    if (!CanFlattenTo(bitmap.GetFormat()))
        return;
    bitmap.RequireFormat(engine.GetSettings().format);
    ProcessEntry(RenderNode(engine), bitmap, request);
}

} // namespace Raster
