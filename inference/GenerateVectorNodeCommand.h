/*
 * Fixes most of the request in advance: one image, in the Vector style, with the caller's aspect,
 * guidance and texts. The constructor names no model; Request fills in the service's default just
 * before the base sends the request. AddResult then traces the first image and hands the drawing
 * to the base for placing.
 */
#pragma once

#include "inference/GenerateNodeCommand.h"

namespace Commands {

/// Traces one image that the inference service's default model makes from a prompt, and adds the drawing, centred on
/// the current spread and never scaled.
class CORVANE_API GenerateVectorNodeCommand : public GenerateNodeCommand
{
    CORVANE_SERIALISABLE(GenerateVectorNodeCommand)

    GenerateVectorNodeCommand(ZarvoAICommandSource source, InferenceService::TextToImageAspect aspect,
                              std::shared_ptr<Raster::DynamicBuffer const> inputImage,
                              InferenceService::TextToImageGuidanceMode guidanceMode, Kernel::String prompt,
                              Kernel::String secondaryText, bool enhancePrompt, int /*unused*/ = 0)
        : GenerateNodeCommand(source, std::move(prompt),
                              {.aspect = aspect,
                               .inputImage = std::move(inputImage),
                               .guidanceMode = guidanceMode,
                               .secondaryText = std::move(secondaryText),
                               .enhancePrompt = enhancePrompt,
                               .style = InferenceService::GenerationStyle::Vector,
                               .imageCount = 1})
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Generate vector drawing"); }

private:
    // Leaves m_stackForUndo false, so the Do of a command made this way sends no request.
    GenerateVectorNodeCommand() = default;

    InferenceAnswer Request(InferenceService::Images& output) override;
    // Takes the front image without a test, because the base's Do has already turned away an empty
    // list.
    void AddResult(InferenceService::Images const& images) override;
};

} // namespace Commands
