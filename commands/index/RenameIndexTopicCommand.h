/*
 * Renames an index topic by filling in the constant that IndexTopicSetterCommand works from;
 * reading, setting and saving the name are left to that template and its bases.
 */
#pragma once

#include "commands/index/IndexTopicSetterCommand.h"

namespace Commands {

/// Gives a topic another name.
class CORVANE_API RenameIndexTopicCommand : public IndexTopicSetterCommand<RenameIndexTopicCommand, Kernel::String>
{
    CORVANE_SERIALISABLE(RenameIndexTopicCommand)

    static constexpr IndexTopicProperty<Kernel::String> Property{
        &Story::IndexTopic::GetName, &Story::Index::RenameTopic, "nwNm"_tag, "olNm"_tag, "Rename Index Topic"};

    using IndexTopicSetterCommand::IndexTopicSetterCommand;
};

} // namespace Commands
