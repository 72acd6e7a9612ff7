#pragma once

#include "platform/kernel/Dispatch.h"
#include "raster/pipeline/ProcessRun.h"
#include "raster/pipeline/SpanSource.h"
#include "raster/pipeline/gpu/OperationKernel.h"

namespace Raster {

/// How a run is cut into jobs: on a grid of cells of this size, starting at (0, 0). Jobs may share a tile.
struct JobGrid
{
    int width = 0;
    int height = 0;
    int maxThreads = Kernel::Dispatch::AllThreads;
};

/// What is particular to an effect: where each destination pixel comes from. Tiles, masks, channels, mipmaps, progress
/// and abort are the pipeline's. All jobs of a run share the operation, which therefore doesn't change.
class CORVANE_API Operation
{
public:
    virtual ~Operation() = default;

    /// One job's supply of pixels, in the destination's format.
    virtual std::unique_ptr<SpanSource> CreateSource(ProcessRun const& run) const = 0;

    /// A run with formats that are refused here throws before it writes.
    virtual bool Accepts(Format source, Format destination) const { return source == destination; }

    /// The mipmap level of the source that holds enough detail; 0 is the source itself.
    virtual int ChooseMipmapLevel(DynamicBitmap const& /*source*/) const { return 0; }

    /// False for work that is never meant for a device, and so doesn't count as a failed kernel.
    virtual bool TriesHardware() const { return true; }

    /// The operation's share of a kernel, which is asked for only when there is a device. Nothing declines the run.
    virtual std::optional<OperationKernel> GetKernel(ProcessRun const& /*run*/) const { return std::nullopt; }

    /// The run on the CPU: ProcessHost. Override it for set-up that a device doesn't need, or for work that cannot
    /// be cut into jobs.
    virtual void ProcessOnHost(ProcessRun const& run) const;

    /// By default the tiles of the destination's format.
    virtual JobGrid GetJobGrid(ProcessRun const& run) const;

    /// True only when pixels come out as they went in, so that whole tiles can be shared without being looked at.
    virtual bool IsPlainCopy(ProcessRun const& /*run*/) const { return false; }

    /// The channels (bit 1 << c for channel c) whose samples come out as they went in, at the same place. A job that
    /// replaces a whole tile of a source of the destination's format shares the source's storage for them: it neither
    /// reads nor writes their samples, and the operation's output then has no plane (null) for them.
    virtual int GetUnchangedChannels(ProcessRun const& /*run*/) const { return 0; }
};

/// Hands the source's pixels on, bit for bit.
class CORVANE_API Copy : public Operation
{
public:
    std::unique_ptr<SpanSource> CreateSource(ProcessRun const& run) const override;
    std::optional<OperationKernel> GetKernel(ProcessRun const&) const override { return OperationKernel(); }
    bool IsPlainCopy(ProcessRun const&) const override { return true; }
};

/// An operation that makes each pixel from the one source pixel at its position.
class CORVANE_API PointOperation : public Operation
{
public:
    /// Fills `out`, of the destination's format, from `in`, of the source's. A single pixel is a span of one. When a
    /// bitmap is processed in place the two may be the same memory.
    virtual void ProcessSpan(ProcessRun const& run, ConstPixelSpan const& in, PixelSpan const& out,
                             int count) const = 0;

    std::unique_ptr<SpanSource> CreateSource(ProcessRun const& run) const override;
};

} // namespace Raster
