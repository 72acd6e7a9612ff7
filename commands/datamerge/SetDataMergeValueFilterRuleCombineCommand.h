/*
 * Plugs a value filter's aggregate function into the shared filter property command. It joins the
 * filter's rules, whereas the clauses within one rule are joined by that rule's own function, set
 * by a command with the same description.
 */
#pragma once

#include "commands/datamerge/SetDataMergeFilterPropertyCommand.h"

namespace Commands {

/// Chooses whether a record must meet all of a filter's rules, or any.
class CORVANE_API SetDataMergeValueFilterRuleCombineCommand
    : public SetDataMergeFilterPropertyCommand<DataMergeRecordValueFilter, DataMergeRuleAggregateFunction>
{
    CORVANE_SERIALISABLE(SetDataMergeValueFilterRuleCombineCommand)

    using SetDataMergeFilterPropertyCommand::SetDataMergeFilterPropertyCommand;

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Filter Combine"); }

private:
    DataMergeRuleAggregateFunction GetValue() const override { return m_target->GetAggregateFunction(); }
    void SetValue(DataMergeRuleAggregateFunction const& function) override { m_target->SetAggregateFunction(function); }
};

} // namespace Commands
