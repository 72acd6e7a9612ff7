#pragma once

#include "raster/effects/dither/NearestColour.h"
#include "raster/pipeline/Operation.h"

namespace Raster {

/// Floyd-Steinberg on RGBA16: each pixel takes the palette's colour nearest to the source, and what the destination
/// held beyond that colour goes to the neighbours on the right and below. Source and destination may be one bitmap.
///
/// Each pixel depends on those before it, so the rectangle is never cut into tiles: rows run on the dispatcher's
/// threads as a wavefront, each behind the one above, and give the bytes of one pass row after row. Unless it is given
/// a number of threads, it takes at most one for each core that is free when it starts. It has no kernel, knows no
/// masks and reports no progress.
class CORVANE_API ErrorDiffusionDither : public Operation
{
public:
    /// Throws for an empty palette. With maxThreads, so many threads take part, under the dispatcher's limit and at
    /// most one for each column of tiles.
    explicit ErrorDiffusionDither(DynamicPalette palette, int maxThreads = Kernel::Dispatch::AllThreads);

    bool Accepts(Format source, Format destination) const override;
    std::unique_ptr<SpanSource> CreateSource(ProcessRun const& run) const override;
    void ProcessOnHost(ProcessRun const& run) const override;

private:
    DynamicPalette m_palette;
    int m_maxThreads;
};

} // namespace Raster
