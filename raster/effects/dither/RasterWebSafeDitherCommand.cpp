#include "raster/effects/dither/RasterWebSafeDitherCommand.h"

#include "raster/effects/SelectionMask.h"
#include "raster/effects/dither/ErrorDiffusionDither.h"
#include "raster/pipeline/ConvertingCopy.h"
#include "raster/pipeline/driver/ProcessEntry.h"

namespace Commands {
namespace {

using namespace Raster;

/// False when the layer has no colour, or its pixels cannot be had.
bool CopyIn(DynamicBitmap const& pixels, DynamicBitmap& work, PixelRect const& rect)
{
    if (pixels.GetFormatInfo().IsAlphaOnly())
        return false;
    ProcessContext context{{&rect}};
    ProcessEntry(ConvertingCopy(), work, pixels, context);
    return context.processed;
}

/// All of the rectangle, selected or not: the selection has its say only when the result is written back.
void Dither(DynamicBitmap& work, PixelRect const& rect)
{
    ProcessContext context{{&rect}};
    ProcessEntry(ErrorDiffusionDither(MakeWebSafePalette()), work, work, context);
}

/// Through the pixel selection, but into every channel: unlike other effects, this one ignores the channel mask.
void ApplyRasterEffectWriteBack(DocumentController const& controller, DynamicBitmap const& work,
                                MutableRasterInterface& layer, PixelRect const& rect)
{
    SelectionMask const mask(controller, layer);
    ProcessContext context{{&rect}};
    ProcessEntry(ConvertingCopy(), *layer.GetMutableBitmap(), work, context, mask.GetArgs());
}

} // namespace

PixelRect RasterWebSafeDitherCommand::GetEffectArea(MutableRasterInterface const& layer) const
{
    return GetSelectedLayerRect(*GetDocumentController(), layer);
}

PixelRect RasterWebSafeDitherCommand::DoEffect(Kernel::NonCounted<MutableRasterInterface> layer)
{
    auto const controller = GetDocumentController();
    auto const rect = GetEffectArea(*layer);
    auto const pixels = layer->GetBitmap();
    DynamicBitmap work(pixels->GetWidth(), pixels->GetHeight(), Format::RGBA16, MipmapMode::Transient);
    // Going on would put the blank work bitmap in the layer's place.
    if (!CopyIn(*pixels, work, rect) && !rect.IsEmpty())
        return {};

    DomainWriterUnlockSession unlock(controller);
    Dither(work, rect);
    unlock.Acquire();

    ApplyRasterEffectWriteBack(*controller, work, *layer, rect);
    return rect;
}

} // namespace Commands
