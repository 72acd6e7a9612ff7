#include "inference/GenerateVectorNodeCommand.h"

#include "platform/document/rendering/Vectorise.h"

namespace Commands {

InferenceAnswer GenerateVectorNodeCommand::Request(InferenceService::Images& output)
{
    m_options.model = InferenceService::GetInstance().GetDefaultTextToImageModel();
    return GenerateNodeCommand::Request(output);
}

void GenerateVectorNodeCommand::AddResult(InferenceService::Images const& images)
{
    // A drawing has no pixels, so the document's format and profiles don't concern it.
    FileAndAdd(VectoriseBitmap(*images.front(), m_prompt), Raster::Format::RGBA8, {}, Placement::Centre);
}

} // namespace Commands
