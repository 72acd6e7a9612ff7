#pragma once

#include "commands/index/IndexTopicSetterCommand.h"

namespace Commands {

/// Sets the text by which a topic is sorted. It has the tags and the description of a rename.
class CORVANE_API SetIndexTopicSortCommand : public IndexTopicSetterCommand<SetIndexTopicSortCommand, Kernel::String>
{
    CORVANE_SERIALISABLE(SetIndexTopicSortCommand)

    static constexpr IndexTopicProperty<Kernel::String> Property{
        &Story::IndexTopic::GetSortString, &Story::Index::SetSortString, "nwNm"_tag, "olNm"_tag, "Rename Index Topic"};

    using IndexTopicSetterCommand::IndexTopicSetterCommand;
};

} // namespace Commands
