/*
 * Supplies the default CPU path of operations. A point operation's source pulls each span through
 * the sampler that Copy makes, then runs ProcessSpan on it into the caller's scratch, so positions
 * outside the image reach the operation as zeros.
 */
#include "raster/pipeline/Operation.h"

#include "raster/pipeline/ProcessHost.h"

namespace Raster {
namespace {

class PointSource final : public SpanSource
{
public:
    // The temporary Copy may go at once, since the sampler refers to the run's source and not to
    // it. The operation and the run must outlive this object.
    PointSource(PointOperation const& operation, ProcessRun const& run)
        : m_operation(operation), m_run(run), m_reader(Copy().CreateSource(run))
    {}

    ConstPixelSpan SpanRead(int x, int y, int count, PixelSpan const& scratch) override
    {
        // The input has storage of its own because it is in the source's format, while scratch is
        // in the destination's.
        m_operation.ProcessSpan(m_run, m_reader->SpanRead(x, y, count, m_input.Get()), scratch, count);
        return scratch;
    }

    void ReleaseTiles() override { m_reader->ReleaseTiles(); }

private:
    PointOperation const& m_operation;
    ProcessRun const& m_run;
    std::unique_ptr<SpanSource> m_reader;
    SpanStorage m_input;
};

} // namespace

void Operation::ProcessOnHost(ProcessRun const& run) const
{
    ProcessHost(run);
}

JobGrid Operation::GetJobGrid(ProcessRun const& run) const
{
    return {run.destination.GetFormatInfo().TileWidth(), TileHeight};
}

std::unique_ptr<SpanSource> Copy::CreateSource(ProcessRun const& run) const
{
    return CreateNearestSampler(*run.source, run.transform.ToMatrix());
}

std::unique_ptr<SpanSource> PointOperation::CreateSource(ProcessRun const& run) const
{
    return std::make_unique<PointSource>(*this, run);
}

} // namespace Raster
