/*
 * Plugs a process filter's replacement text into the shared filter property command. Successive
 * edits for one filter merge into one step, while a change of its replacement field stays a
 * separate step because its command is of another class.
 */
#pragma once

#include "commands/datamerge/SetDataMergeFilterPropertyCommand.h"

namespace Commands {

/// Sets the value that a process filter puts in.
class CORVANE_API SetDataMergeProcessFilterReplacementValueCommand
    : public SetDataMergeFilterPropertyCommand<DataMergeProcessFilter, Kernel::String>
{
    CORVANE_SERIALISABLE(SetDataMergeProcessFilterReplacementValueCommand)

    using SetDataMergeFilterPropertyCommand::SetDataMergeFilterPropertyCommand;

    Kernel::LocalisedString GetDescription() const override
    {
        return CommandDescription("Set Process Replacement Value");
    }

private:
    Kernel::String GetValue() const override { return m_target->GetReplacementValue(); }
    void SetValue(Kernel::String const& value) override { m_target->SetReplacementValue(value); }
};

} // namespace Commands
