#pragma once

#include "inference/GenerateNodeCommand.h"

namespace Commands {

/// Adds one node that holds all the images that the inference service makes from a prompt, centred on the current
/// spread and no larger than it.
class CORVANE_API GenerateImageNodeCommand : public GenerateNodeCommand
{
    CORVANE_SERIALISABLE(GenerateImageNodeCommand)

    GenerateImageNodeCommand(ZarvoAICommandSource source, InferenceService::TextToImageModel model,
                             InferenceService::TextToImageAspect aspect,
                             std::shared_ptr<Raster::DynamicBuffer const> inputImage,
                             InferenceService::TextToImageGuidanceMode guidanceMode, Kernel::String prompt,
                             Kernel::String secondaryText, int imageCount, bool enhancePrompt,
                             InferenceService::GenerationStyle style, int /*unused*/ = 0)
        : GenerateNodeCommand(source, std::move(prompt),
                              {std::move(model), aspect, std::move(inputImage), guidanceMode, std::move(secondaryText),
                               enhancePrompt, style, imageCount})
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Generate image"); }

    void Notify(Kernel::NotificationList& notifications) override;

private:
    GenerateImageNodeCommand() = default;

    InferenceAnswer Request(InferenceService::Images& output) override;
    void AddResult(InferenceService::Images const& images) override;
};

} // namespace Commands
