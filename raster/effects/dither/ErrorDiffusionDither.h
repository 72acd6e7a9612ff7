#pragma once

#include "raster/effects/dither/NearestColour.h"
#include "raster/pipeline/Operation.h"

namespace Raster {

/// Floyd-Steinberg on RGBA16: each pixel takes the palette's colour nearest to the source, and what the destination
/// held beyond that colour goes to the neighbours on the right and below. Source and destination may be one bitmap.
///
/// Each pixel depends on those before it, so the run is one pass on the caller's thread. It has no kernel, knows no
/// masks and reports no progress.
class CORVANE_API ErrorDiffusionDither : public Operation
{
public:
    /// Throws for an empty palette.
    explicit ErrorDiffusionDither(DynamicPalette palette);

    bool Accepts(Format source, Format destination) const override;
    std::unique_ptr<SpanSource> CreateSource(ProcessRun const& run) const override;
    void ProcessOnHost(ProcessRun const& run) const override;

private:
    DynamicPalette m_palette;
};

} // namespace Raster
