#include "raster/pipeline/driver/CopyBack.h"

#include "raster/pipeline/ConvertingCopy.h"
#include "raster/pipeline/driver/ProcessEntry.h"

namespace Raster {

bool CopyBackFormatDispatch(DynamicBitmap const& source, DynamicBitmap& destination)
{
    if (destination.GetFormatInfo().IsAlphaOnly())
        return false;

    // Levels are rounded up, so those of a source that covers the destination cover it too.
    bool const covers = source.GetWidth() >= destination.GetWidth() && source.GetHeight() >= destination.GetHeight();
    if (!covers || source.GetFormatInfo().IsAlphaOnly()) {
        // As after any run whose source is of no use.
        destination.ForceDelayLoad();
        destination.InvalidateMipmaps(destination.GetBounds());
        return false;
    }

    ProcessContext context;
    ProcessEntry(ConvertingCopy(), destination, source, context);
    return context.processed;
}

} // namespace Raster
