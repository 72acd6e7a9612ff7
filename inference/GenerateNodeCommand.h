#pragma once

#include "inference/ZarvoAICommand.h"
#include "platform/stock/AddChildNodesCommand.h"

namespace Commands {

/// The base of commands that add a node made from the inference service's answer to a prompt. The request is not
/// saved: a loaded command can undo and redo, but its Do does nothing.
class CORVANE_API GenerateNodeCommand : public ZarvoAICommand<AddChildNodesCommand>
{
public:
    void Do() override;
    void Notify(Kernel::NotificationList& notifications) override;

protected:
    enum class Placement
    {
        Centre,
        CentreAndShrinkToFit,
    };

    GenerateNodeCommand() = default;
    GenerateNodeCommand(ZarvoAICommandSource source, Kernel::String prompt,
                        InferenceService::TextToImageOptions options)
        : ZarvoAICommand(source), m_prompt(std::move(prompt)), m_options(std::move(options))
    {}

    /// Called without the writer lock.
    virtual InferenceAnswer Request(InferenceService::Images& output);
    /// Makes a node of one or more images, and hands it to FileAndAdd.
    virtual void AddResult(InferenceService::Images const& images) = 0;

    /// Files a clone in the generations collection, where it stays after Undo, then places the node on the spread.
    void FileAndAdd(Kernel::Counted<Node> const& node, Raster::Format format,
                    Raster::ICCManager::ICCProfileSet const& profiles, Placement placement);

    /// For Notify.
    bool HasJustGenerated() const { return GetDirection() == Direction::Do && m_stackForUndo; }

    Kernel::String m_prompt; ///< After Do, as the service left it.
    InferenceService::TextToImageOptions m_options;
};

} // namespace Commands
