/*
 * Fills in the shared add-child command for a rule that receives a clause, with GetClauses leading
 * to the list that is edited.
 */
#pragma once

#include "commands/datamerge/DataMergeListCommand.h"

namespace Commands {

/// Adds a clause to a rule.
class CORVANE_API AddDataMergeFilterClauseCommand
    : public AddDataMergeChildCommand<DataMergeRule, DataMergeRuleClause, DataMergeRule::ClauseList,
                                      &DataMergeRule::GetClauses>
{
    CORVANE_SERIALISABLE(AddDataMergeFilterClauseCommand)

    using AddDataMergeChildCommand::AddDataMergeChildCommand;

private:
    AddDataMergeFilterClauseCommand() = default;
};

} // namespace Commands
