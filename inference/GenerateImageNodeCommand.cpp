/*
 * Turns a prompt into a single node that holds every returned image as one of its generations. The
 * base's Do runs Request first and calls AddResult only when the answer can be used, so AddResult
 * may count on at least one image that loads and has colour. The two share m_prompt, which the
 * base's Request may replace, so the node is described by the prompt as the service left it.
 */
#include "inference/GenerateImageNodeCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/document/GeneratedImageNode.h"
#include "raster/pipeline/driver/ProcessEntry.h"

namespace Commands {
namespace {

/// All of a new image is the model's work.
Kernel::Counted<Raster::DynamicBitmap> CreateFullMask(Raster::DynamicBitmap const& image)
{
    auto mask = Kernel::MakeCounted<Raster::DynamicBitmap>(
        image.GetWidth(), image.GetHeight(), image.GetFormatInfo().maskFormat, Raster::MipmapMode::Transient);
    Raster::ResetBitmapRegion(*mask, {});
    return mask;
}

} // namespace

InferenceAnswer GenerateImageNodeCommand::Request(InferenceService::Images& output)
{
    // The base's Request overwrites m_prompt, so the copy must be taken before that call;
    // afterwards the comparison below could not tell a rewritten prompt from the user's own.
    auto const initialPrompt = m_prompt;
    auto answer = GenerateNodeCommand::Request(output);
    answer.completion->aspect = m_options.aspect;
    answer.completion->requestedImageCount = m_options.imageCount;
    // Also when nobody asked for it, and when the request has failed.
    if (m_prompt != initialPrompt)
        answer.sequel =
            Kernel::MakeCounted<PromptEnhancedNotification>(initialPrompt, m_prompt, GetDocumentController());
    return answer;
}

void GenerateImageNodeCommand::AddResult(InferenceService::Images const& images)
{
    auto const format = GetDocumentController()->GetFormat();
    auto const profiles = GetDocumentController()->GetProfiles();
    auto const sRGB = Raster::ICCManager::GetInstance().GetProfileForString("sRGB IEC61966-2.1");
    std::vector<GenerativeInterface::Generation> generations;
    // Each image is labelled as sRGB first, and only then converted to the document's format and
    // profiles.
    for (auto const& image : images)
        generations.emplace_back(m_prompt, image, sRGB).ConvertFormatOrProfile(format, profiles);

    auto const node = Kernel::MakeCounted<GeneratedImageNode>();
    // The mask takes its size and format from the first image, so it has to be made before the
    // next line moves the list away.
    node->SetGenerationMask(CreateFullMask(*generations.front().GetImage()));
    node->SetGenerations(std::move(generations));
    node->SetUserDescription(m_prompt);
    FileAndAdd(node, format, profiles, Placement::CentreAndShrinkToFit);
}

void GenerateImageNodeCommand::Notify(Kernel::NotificationList& notifications)
{
    GenerateNodeCommand::Notify(notifications);
    if (HasJustGenerated())
        Append<ShowPanelNotification>(notifications, GetDocumentController(),
                                      ShowPanelNotification::Panel::Generations);
}

} // namespace Commands
