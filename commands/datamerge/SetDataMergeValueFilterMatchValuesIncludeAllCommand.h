/*
 * Plugs the default inclusion of a clause's match values into the clause property command.
 */
#pragma once

#include "commands/datamerge/SetDataMergeFilterClausePropertyCommand.h"

namespace Commands {

/// Includes every value in a clause's match values, or none.
class CORVANE_API SetDataMergeValueFilterMatchValuesIncludeAllCommand
    : public SetDataMergeFilterClausePropertyCommand<bool>
{
    CORVANE_SERIALISABLE(SetDataMergeValueFilterMatchValuesIncludeAllCommand)

    using SetDataMergeFilterClausePropertyCommand::SetDataMergeFilterClausePropertyCommand;

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Filter Include"); }

private:
    bool GetValue() const override { return m_target->GetMatchValues().GetDefaultInclude(); }
    // The bool holds only the default and says nothing of values chosen one by one, so the base's
    // helper handles the match values as a whole.
    void SetValue(bool const& include) override { ResetOrRestoreMatchValues(include); }
};

} // namespace Commands
