#pragma once

#include "commands/index/IndexLinkCommand.h"

namespace Commands {

/// Points a topic's reference at another topic, but never at itself. It has the description of moving a topic.
class CORVANE_API ReparentIndexCrossReferenceCommand : public IndexLinkCommand
{
    CORVANE_SERIALISABLE(ReparentIndexCrossReferenceCommand)

    ReparentIndexCrossReferenceCommand(TopicHandle topic, TopicHandle oldRelated, TopicHandle newRelated)
        : IndexLinkCommand({.added = "nwPt"_tag, .removed = "olPt"_tag}, std::move(topic), std::move(oldRelated),
                           std::move(newRelated))
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Reparent Index Topic"); }
    Kernel::Counted<DocumentCommand> Clone() const override
    {
        return Kernel::MakeCounted<ReparentIndexCrossReferenceCommand>(m_topic, m_removed, m_added);
    }

private:
    ReparentIndexCrossReferenceCommand() : ReparentIndexCrossReferenceCommand(nullptr, nullptr, nullptr) {}

    bool CanChangeLinks() const override { return m_added != m_topic && IndexLinkCommand::CanChangeLinks(); }
};

} // namespace Commands
