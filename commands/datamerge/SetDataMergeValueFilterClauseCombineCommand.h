/*
 * Plugs a rule's aggregate function into the shared filter property command. The target is the
 * rule and not the filter around it, so the base asks the source whether it holds that rule before
 * it updates the filters or merges.
 */
#pragma once

#include "commands/datamerge/SetDataMergeFilterPropertyCommand.h"

namespace Commands {

/// Chooses whether a record must meet all of a rule's clauses, or any.
class CORVANE_API SetDataMergeValueFilterClauseCombineCommand
    : public SetDataMergeFilterPropertyCommand<DataMergeRule, DataMergeRuleAggregateFunction>
{
    CORVANE_SERIALISABLE(SetDataMergeValueFilterClauseCombineCommand)

    using SetDataMergeFilterPropertyCommand::SetDataMergeFilterPropertyCommand;

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Filter Combine"); }

private:
    DataMergeRuleAggregateFunction GetValue() const override { return m_target->GetAggregateFunction(); }
    void SetValue(DataMergeRuleAggregateFunction const& function) override { m_target->SetAggregateFunction(function); }
};

} // namespace Commands
