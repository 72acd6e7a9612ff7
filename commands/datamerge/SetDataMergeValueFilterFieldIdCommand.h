#pragma once

#include "commands/datamerge/SetDataMergeFilterClausePropertyCommand.h"

namespace Commands {

/// Chooses the field that a clause tests, and drops the match values that were picked from the old one.
class CORVANE_API SetDataMergeValueFilterFieldIdCommand : public SetDataMergeFilterClausePropertyCommand<Kernel::String>
{
    CORVANE_SERIALISABLE(SetDataMergeValueFilterFieldIdCommand)

    using SetDataMergeFilterClausePropertyCommand::SetDataMergeFilterClausePropertyCommand;

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Filter Field"); }

private:
    Kernel::String GetValue() const override { return m_target->GetFieldId(); }
    void SetValue(Kernel::String const& fieldId) override
    {
        m_target->SetFieldId(fieldId);
        ResetOrRestoreMatchValues(m_target->GetMatchValues().GetDefaultInclude());
    }
};

} // namespace Commands
