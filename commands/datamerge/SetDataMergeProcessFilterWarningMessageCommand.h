/*
 * Plugs a process filter's warning text into the shared filter property command. ChangesRecords
 * stays true although only a message changes, so the filters run again before the base collects
 * the source's warnings to pass them on.
 */
#pragma once

#include "commands/datamerge/SetDataMergeFilterPropertyCommand.h"

namespace Commands {

/// Sets the text with which a process filter warns.
class CORVANE_API SetDataMergeProcessFilterWarningMessageCommand
    : public SetDataMergeFilterPropertyCommand<DataMergeProcessFilter, Kernel::String>
{
    CORVANE_SERIALISABLE(SetDataMergeProcessFilterWarningMessageCommand)

    using SetDataMergeFilterPropertyCommand::SetDataMergeFilterPropertyCommand;

    Kernel::LocalisedString GetDescription() const override
    {
        return CommandDescription("Set Process Warning Message");
    }

private:
    Kernel::String GetValue() const override { return m_target->GetWarningMessageValue(); }
    void SetValue(Kernel::String const& message) override { m_target->SetWarningMessageValue(message); }
};

} // namespace Commands
