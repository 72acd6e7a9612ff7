/*
 * Runs one request to the service and places what comes of it. Do calls Request through
 * CallService, and a usable answer goes on to the derived class's AddResult, which builds a node
 * and passes it to FileAndAdd. m_stackForUndo ties the steps together: it must be true for a
 * request to be made, afterwards it says whether the request succeeded, and Notify reads it
 * through HasJustGenerated.
 */
#include "inference/GenerateNodeCommand.h"

#include "platform/document/CommonPropertyCollections.h"
#include "platform/document/DocumentController.h"
#include "platform/kernel/Rollback.h"

#include <cmath>

namespace Commands {
namespace {

using Box = Kernel::RectT<double>;

Kernel::String FindFault(InferenceService::Images const& images)
{
    // An empty list gets the same fault text as a null image. Otherwise the first image with a
    // fault decides for all, so one bad image spoils the whole answer.
    if (images.empty())
        return FindImageFault(nullptr);
    for (auto const& image : images) {
        if (auto fault = FindImageFault(image); !fault.empty())
            return fault;
        if (image->GetFormatInfo().IsAlphaOnly())
            return "The service's image has no colour";
    }
    return {};
}

Geometry::Point GetCentre(Box const& box)
{
    return {box.left + 0.5 * box.Width(), box.top + 0.5 * box.Height()};
}

/// The largest size of the node's proportions that the spread can hold.
Kernel::SizeT<double> GetFittedSize(Box const& node, Box const& spread)
{
    constexpr double NegligibleAspect = 1e-6;
    double const width = spread.Width();
    double const height = spread.Height();
    // A flat node has no aspect to divide by, so it takes the spread's full width and stays flat.
    if (node.Height() == 0)
        return {width, 0};
    double const aspect = node.Width() / node.Height();
    if (std::abs(aspect) <= NegligibleAspect)
        return {0, height};
    // The tighter side decides. In a 100 by 100 spread, a 400 by 200 node has aspect 2, more than
    // 1, and becomes 100 by 50; a 100 by 400 node has aspect 0.25 and becomes 25 by 100.
    if (height == 0 || aspect > width / height)
        return {width, width / aspect};
    return {aspect < width / height ? aspect * height : width, height};
}

Geometry::Transform Fit(Box const& node, Box const& spread)
{
    // The fitted size is laid out around the spread's centre. For a 400 by 200 node and a spread
    // from 0, 0 to 100, 100, the target runs from 0, 25 to 100, 75.
    auto const [width, height] = GetFittedSize(node, spread);
    double const left = GetCentre(spread).x - 0.5 * width;
    double const top = GetCentre(spread).y - 0.5 * height;
    return RectToRectTransform({left, top, left + width, top + height}, node);
}

Geometry::Transform Centre(Box const& node, Box const& spread)
{
    // An empty box has no centre to move from, so the node gets a default transform instead of a
    // translation.
    if (node == Kernel::EmptyBox)
        return {};
    auto const from = GetCentre(node);
    auto const to = GetCentre(spread);
    return Geometry::Transform::Translation(to.x - from.x, to.y - from.y);
}

} // namespace

void GenerateNodeCommand::Do()
{
    SetDirection(Direction::Do);
    ClearNodes();
    // A command that will not be stacked, such as a loaded one, must not add anything.
    InferenceService::Images images;
    // The order of the tests matters: without the flag or a current spread, the service is never
    // called. A failed call leaves the flag false, so nothing is added and the command is not
    // stacked.
    m_stackForUndo = m_stackForUndo && GetDocumentController()->GetCurrentSpread() &&
                     CallService(*this, m_source, "Image Generation Failed", [&] { return Request(images); });
    if (m_stackForUndo)
        AddResult(images);
}

InferenceAnswer GenerateNodeCommand::Request(InferenceService::Images& output)
{
    InferenceAnswer answer;
    auto& completion = *answer.completion;
    completion.model = m_options.model;
    completion.style = m_options.style;
    completion.guidanceMode = m_options.guidanceMode;
    completion.prompt = m_prompt;
    completion.secondaryText = m_options.secondaryText;
    completion.enhancePrompt = m_options.enhancePrompt;

    // The service may rewrite the prompt, and the command takes the new one only from a call that returns.
    auto prompt = m_prompt;
    answer.result =
        InferenceService::GetInstance().InferTextToImage(m_options, prompt, output, Progress, GetProgressData());
    Kernel::Rollback::Assign(this, m_prompt, std::move(prompt));
    // The fault is looked for whatever the result code says; CallService lets it count only when
    // the code is a success.
    answer.fault = FindFault(output);
    completion.returnedImageCount = static_cast<int>(output.size());
    if (m_options.enhancePrompt)
        completion.rewrittenPrompt = m_prompt;
    return answer;
}

// The clone is made here, when the callback is built and before Transform runs below, so the
// collection gets the node as it was before it was placed.
void GenerateNodeCommand::FileAndAdd(Kernel::Counted<Node> const& node, Raster::Format format,
                                     Raster::ICCManager::ICCProfileSet const& profiles, Placement placement)
{
    using namespace CommonPropertyCollections;
    // The application's collection takes the generation once the step stands.
    Kernel::Rollback::WhenStands(
        [generation = Kernel::MakeCounted<GenerationsProperty>(node->Clone(), format, profiles)] {
            if (auto const session = MakeMutableSession(tagCollectionGenerationsUID))
                session->GetPropertyCollection().AddLeaf(generation);
        });

    Box const box = node->GetBaseBox();
    Box const spread = GetDocumentController()->GetCurrentSpread()->GetSpreadBaseBox();
    // One side that is too long is enough. A 300 by 50 box on a 200 by 100 spread is shrunk to 200
    // wide and about 33.3 high, unless the placement is Centre.
    bool const tooLarge = box.Width() > spread.Width() || box.Height() > spread.Height();
    node->Transform(tooLarge && placement == Placement::CentreAndShrinkToFit ? Fit(box, spread) : Centre(box, spread));
    AddNode(node);
    AddChildNodesCommand::Do();
}

void GenerateNodeCommand::Notify(Kernel::NotificationList& notifications)
{
    AddChildNodesCommand::Notify(notifications);
    if (HasJustGenerated())
        Append<GenerationsChangedNotification>(notifications);
}

} // namespace Commands
