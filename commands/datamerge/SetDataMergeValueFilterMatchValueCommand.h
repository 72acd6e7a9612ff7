/*
 * Plugs the single match value of a clause into the shared filter property command. This string is
 * separate from the clause's set of match values, in which another command includes or excludes
 * values by key.
 */
#pragma once

#include "commands/datamerge/SetDataMergeFilterPropertyCommand.h"

namespace Commands {

/// Sets the value that a clause compares its field with.
class CORVANE_API SetDataMergeValueFilterMatchValueCommand
    : public SetDataMergeFilterPropertyCommand<DataMergeRuleClause, Kernel::String>
{
    CORVANE_SERIALISABLE(SetDataMergeValueFilterMatchValueCommand)

    using SetDataMergeFilterPropertyCommand::SetDataMergeFilterPropertyCommand;

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Filter Match Value"); }

private:
    Kernel::String GetValue() const override { return m_target->GetMatchValue(); }
    void SetValue(Kernel::String const& value) override { m_target->SetMatchValue(value); }
};

} // namespace Commands
