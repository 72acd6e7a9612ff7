#pragma once

#include "platform/raster/PixelRect.h"
#include "platform/raster/PixelSpan.h"

namespace Raster {

/// What a selection mask makes of a destination pixel.
enum class Coverage
{
    None,    ///< It stays.
    Partial, ///< It is blended.
    Full,    ///< It is replaced.
};

struct CoverageRun
{
    Coverage coverage;
    int length;
};

/// The longest run of pixels from the start of the mask span, which lies at column x, that are treated alike.
///
/// Groups of 32 that start at a multiple of 32 are judged as a whole, the other pixels one by one. That shows in the
/// result: all of a mixed group is blended, so its transparent pixels lose their colour even where the mask is zero.
CoverageRun FindCoverageRun(FormatInfo const& format, ConstPixelSpan const& mask, int x, int count);

/// The rectangle widened to whole groups, within the bounds. A masked write over it gives every pixel what a masked
/// write over all the bounds gives it, as long as the mask is zero outside the rectangle.
PixelRect WidenToCoverageGroups(PixelRect const& rect, PixelRect const& bounds);

} // namespace Raster
