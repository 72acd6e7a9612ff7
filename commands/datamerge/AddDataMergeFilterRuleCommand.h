/*
 * Binds the shared add-child command to a record-value filter and its rules, reached through
 * GetRules.
 */
#pragma once

#include "commands/datamerge/DataMergeListCommand.h"

namespace Commands {

/// Adds a rule to a record-value filter.
class CORVANE_API AddDataMergeFilterRuleCommand
    : public AddDataMergeChildCommand<DataMergeRecordValueFilter, DataMergeRule, DataMergeRecordValueFilter::RuleList,
                                      &DataMergeRecordValueFilter::GetRules>
{
    CORVANE_SERIALISABLE(AddDataMergeFilterRuleCommand)

    using AddDataMergeChildCommand::AddDataMergeChildCommand;

private:
    // The using-declaration does not inherit a default constructor, so it is declared here.
    AddDataMergeFilterRuleCommand() = default;
};

} // namespace Commands
