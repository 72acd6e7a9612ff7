/*
 * Adds a related topic to a topic by setting up IndexLinkCommand with a link to add and none to
 * remove; doing, undoing and saving come from that base.
 */
#pragma once

#include "commands/index/IndexLinkCommand.h"

namespace Commands {

/// Makes a topic refer the reader to another.
class CORVANE_API AddIndexCrossReferenceCommand : public IndexLinkCommand
{
    CORVANE_SERIALISABLE(AddIndexCrossReferenceCommand)

    AddIndexCrossReferenceCommand(TopicHandle topic, TopicHandle related)
        : IndexLinkCommand({.added = "nwPt"_tag}, std::move(topic), nullptr, std::move(related))
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Add Index Cross-Reference"); }
    Kernel::Counted<DocumentCommand> Clone() const override
    {
        return Kernel::MakeCounted<AddIndexCrossReferenceCommand>(m_topic, m_added);
    }

private:
    // Delegates so that the tag of the added topic is set before Load, which reads that topic only
    // if it has a tag.
    AddIndexCrossReferenceCommand() : AddIndexCrossReferenceCommand(nullptr, nullptr) {}
};

} // namespace Commands
