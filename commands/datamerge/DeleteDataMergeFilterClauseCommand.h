#pragma once

#include "commands/datamerge/DataMergeListCommand.h"

namespace Commands {

/// Removes a clause from a rule. With its last clause, a rule leaves its record-value filter, and a process filter
/// leaves the source.
class CORVANE_API DeleteDataMergeFilterClauseCommand : public DataMergeListCommand
{
    CORVANE_SERIALISABLE(DeleteDataMergeFilterClauseCommand)

    DeleteDataMergeFilterClauseCommand(Kernel::Counted<DataMergeSource> source, Kernel::Counted<DataMergeFilter> filter,
                                       Kernel::Counted<DataMergeRule> rule, Kernel::Counted<DataMergeRuleClause> clause)
        : DataMergeListCommand(Kind::Delete, std::move(source)), m_filter{std::move(filter)}, m_rule{std::move(rule)},
          m_clause{std::move(clause)}
    {}

private:
    DeleteDataMergeFilterClauseCommand() : DataMergeListCommand(Kind::Delete, {}) {}

    bool HasTargets() const override { return m_filter.element && m_rule.element && m_clause.element; }
    Kernel::Serialisable const* GetEditedPart() const override { return m_filter.element; }
    bool DoEdit() override;
    void UndoEdit() override;
    void RedoEdit() override;
    void SaveFields(Kernel::OutSerialiser& out) const override;
    void LoadFields(Kernel::InSerialiser const& in) override;

    /// Null unless the filter is a record-value filter.
    DataMergeRecordValueFilter::RuleList* GetRules() const;

    ListEntry<DataMergeFilter> m_filter;
    ListEntry<DataMergeRule> m_rule;
    ListEntry<DataMergeRuleClause> m_clause;
    bool m_ruleRemoved = false;
    bool m_filterRemoved = false;
};

} // namespace Commands
