/*
 * Sends each layer's bitmap to the service and copies the answer back over the whole layer.
 * RasterCommand::Do drives DoEffect, and m_requestFailed carries a failure from there back to Do,
 * which then decides whether the command is stacked.
 */
#include "inference/RemoveBGCommand.h"

#include "platform/document/DocumentController.h"
#include "raster/pipeline/driver/CopyBack.h"

namespace Commands {

void RemoveBGCommand::Do()
{
    // Cleared on each Do, because DoEffect only ever sets it: a later layer that succeeds does not
    // hide an earlier failure.
    m_requestFailed = false;
    RasterCommand::Do();
    // The layers that were written need their Undo, whatever became of the others.
    m_stackForUndo = !m_requestFailed || HasChangedLayers();
}

Raster::PixelRect RemoveBGCommand::DoEffect(Kernel::NonCounted<MutableRasterInterface> layer)
{
    auto const source = layer->GetBitmap();
    InferenceService::Image output;
    if (!CallService(*this, m_source, "Remove Background Failed", [&] { return Request(*source, output); })) {
        m_requestFailed = true;
        return {};
    }
    // Nothing is copied from or to an alpha-only bitmap, and the layer counts as changed all the same.
    Raster::CopyBackFormatDispatch(*output, *layer->GetMutableBitmap());
    return source->GetBounds();
}

InferenceAnswer RemoveBGCommand::Request(Raster::DynamicBitmap const& source, InferenceService::Image& output)
{
    InferenceAnswer answer{InferenceService::GetInstance().InferImageRemoveBG(
        source, GetDocumentController()->GetProfiles(), output, DocumentCommand::Progress, GetProgressData())};
    answer.completion->kind = AIOperationCompletedNotification::Kind::RemoveBackground;
    answer.fault = FindImageFault(output);
    // A larger answer is accepted, a smaller one is not, since the copy is to fill the layer. For
    // a 1000 by 800 layer, 1024 by 1024 passes and 1024 by 700 fails.
    if (output && (output->GetWidth() < source.GetWidth() || output->GetHeight() < source.GetHeight()))
        answer.fault = "The service's image is smaller than the layer";
    return answer;
}

void RemoveBGCommand::Save(Kernel::OutSerialiser& out) const
{
    // Written ahead of the base's data, so Load must read it first too.
    out.SaveType("Work"_tag, m_stackForUndo);
    RasterCommand::Save(out);
}

bool RemoveBGCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("Work"_tag, m_stackForUndo);
    return RasterCommand::Load(in, store, version);
}

} // namespace Commands
