/*
 * Plugs a process filter's replacement field, held as a field id, into the shared filter property
 * command. The commands for the replacement value and the warning message use the same template
 * instance, but the base merges only commands of one class.
 */
#pragma once

#include "commands/datamerge/SetDataMergeFilterPropertyCommand.h"

namespace Commands {

/// Chooses the field whose values a process filter replaces.
class CORVANE_API SetDataMergeProcessFilterReplacementFieldCommand
    : public SetDataMergeFilterPropertyCommand<DataMergeProcessFilter, Kernel::String>
{
    CORVANE_SERIALISABLE(SetDataMergeProcessFilterReplacementFieldCommand)

    using SetDataMergeFilterPropertyCommand::SetDataMergeFilterPropertyCommand;

    Kernel::LocalisedString GetDescription() const override
    {
        return CommandDescription("Set Process Replacement Field");
    }

private:
    Kernel::String GetValue() const override { return m_target->GetReplacementField(); }
    void SetValue(Kernel::String const& fieldId) override { m_target->SetReplacementField(fieldId); }
};

} // namespace Commands
