#pragma once

#include "platform/kernel/Affine.h"
#include "platform/raster/DynamicBase.h"
#include "platform/raster/PixelSpan.h"

namespace Raster {

/// Supplies the pixels of one tile job. Each job has its own, so it needs no lock.
class CORVANE_API SpanSource
{
public:
    virtual ~SpanSource() = default;

    /// The `count` pixels from destination position (x, y) to the right, at most MaxSpanLength. A source either fills
    /// `scratch` and returns it, or returns memory of its own that stays valid until its next call.
    virtual ConstPixelSpan SpanRead(int x, int y, int count, PixelSpan const& scratch) = 0;

    /// Gives back the tiles that are held; reading may go on afterwards.
    virtual void ReleaseTiles() {}
};

/// Reads a bitmap or a buffer, in its own format. Each position takes the pixel into which the matrix maps its centre,
/// or zero when that lies outside. This is how sources, mipmap levels and selection masks are all read.
CORVANE_API std::unique_ptr<SpanSource> CreateNearestSampler(DynamicBase const& image,
                                                             AffineTransform::Params const& matrix);

} // namespace Raster
