/*
 * Leaves the work to the shared pixel conversion: Accepts asks it whether it can handle a pair of
 * formats, ProcessSpan runs it, and equal formats count as a plain copy.
 */
#include "raster/pipeline/ConvertingCopy.h"

#include "platform/raster/PixelConversion.h"

namespace Raster {

bool ConvertingCopy::Accepts(Format source, Format destination) const
{
    return CanConvert(source, destination);
}

bool ConvertingCopy::IsPlainCopy(ProcessRun const& run) const
{
    return run.source->GetFormat() == run.destination.GetFormat();
}

void ConvertingCopy::ProcessSpan(ProcessRun const& run, ConstPixelSpan const& in, PixelSpan const& out, int count) const
{
    ConvertSpan(run.source->GetFormatInfo(), in, run.destination.GetFormatInfo(), out, count);
}

} // namespace Raster
