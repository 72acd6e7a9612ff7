/*
 * Removes a related topic from a topic by setting up IndexLinkCommand with a link to remove and
 * none to add; doing, undoing and saving come from that base.
 */
#pragma once

#include "commands/index/IndexLinkCommand.h"

namespace Commands {

/// Takes away a topic's reference to another.
class CORVANE_API DeleteIndexCrossReferenceCommand : public IndexLinkCommand
{
    CORVANE_SERIALISABLE(DeleteIndexCrossReferenceCommand)

    DeleteIndexCrossReferenceCommand(TopicHandle topic, TopicHandle related)
        : IndexLinkCommand({.removed = "nwPt"_tag}, std::move(topic), std::move(related), nullptr)
    {}

    Kernel::LocalisedString GetDescription() const override
    {
        return CommandDescription("Delete Index Cross-Reference");
    }
    Kernel::Counted<DocumentCommand> Clone() const override
    {
        // Takes only the two topics, so the clone starts without the record of whether an earlier
        // removal took effect.
        return Kernel::MakeCounted<DeleteIndexCrossReferenceCommand>(m_topic, m_removed);
    }

private:
    DeleteIndexCrossReferenceCommand() : DeleteIndexCrossReferenceCommand(nullptr, nullptr) {}
};

} // namespace Commands
