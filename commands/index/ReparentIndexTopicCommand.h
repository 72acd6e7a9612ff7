#pragma once

#include "commands/index/IndexTopicSetterCommand.h"

namespace Commands {

/// Moves a topic below another, or with an empty parent to the top.
class CORVANE_API ReparentIndexTopicCommand : public IndexTopicSetterCommand<ReparentIndexTopicCommand, TopicHandle>
{
    CORVANE_SERIALISABLE(ReparentIndexTopicCommand)

    static constexpr IndexTopicProperty<TopicHandle, bool> Property{
        &Story::IndexTopic::GetParent, &Story::Index::SetTopicParent, "nwPt"_tag, "olPt"_tag, "Reparent Index Topic"};

    using IndexTopicSetterCommand::IndexTopicSetterCommand;
};

} // namespace Commands
