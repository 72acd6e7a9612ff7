/*
 * Tells the setter template how a topic's GUID is read and written, which two tags it is stored
 * under and how the change is described; the rest is inherited.
 */
#pragma once

#include "commands/index/IndexTopicSetterCommand.h"

namespace Commands {

/// Gives a topic another binding.
class CORVANE_API SetIndexTopicGUIDCommand : public IndexTopicSetterCommand<SetIndexTopicGUIDCommand, Kernel::String>
{
    CORVANE_SERIALISABLE(SetIndexTopicGUIDCommand)

    static constexpr IndexTopicProperty<Kernel::String> Property{
        &Story::IndexTopic::GetGUID, &Story::Index::SetTopicGUID, "nwGD"_tag, "olGD"_tag, "Change index topic binding"};

    using IndexTopicSetterCommand::IndexTopicSetterCommand;
};

} // namespace Commands
