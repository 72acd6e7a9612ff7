/*
 * Plugs a clause's operator into the shared filter property command. The field and the match value
 * of the clause are properties of their own, so a new operator leaves both as they are and undoes
 * separately.
 */
#pragma once

#include "commands/datamerge/SetDataMergeFilterPropertyCommand.h"

namespace Commands {

/// Chooses how a clause tests its field.
class CORVANE_API SetDataMergeValueFilterOperatorCommand
    : public SetDataMergeFilterPropertyCommand<DataMergeRuleClause, DataMergeRuleOperator>
{
    CORVANE_SERIALISABLE(SetDataMergeValueFilterOperatorCommand)

    using SetDataMergeFilterPropertyCommand::SetDataMergeFilterPropertyCommand;

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Filter Operator Value"); }

private:
    DataMergeRuleOperator GetValue() const override { return m_target->GetOperator(); }
    void SetValue(DataMergeRuleOperator const& test) override { m_target->SetOperator(test); }
};

} // namespace Commands
