/*
 * Deletes a clause and then whatever its removal leaves empty, working outwards from clause to
 * rule to filter. Each of the three entries notes its follower when it is taken out, and two flags
 * record how far the removal went. Undo and Redo go by those flags and do not judge the lists
 * afresh, so they repeat exactly what the first edit did.
 */
#include "commands/datamerge/DeleteDataMergeFilterClauseCommand.h"

namespace Commands {

bool DeleteDataMergeFilterClauseCommand::DoEdit()
{
    // A stored command may name a rule of another filter or source, whose records the update from this filter would
    // leave behind.
    if (!m_source->Holds(m_filter.element.Get()) || !m_filter.element->Holds(m_rule.element.Get()))
        return false;
    auto& clauses = m_rule.element->GetClauses();
    // A clause that the rule no longer holds ends the edit before anything has changed, and the
    // command then counts as having had no effect.
    if (!m_clause.TakeFrom(clauses))
        return false;
    // The flag is true only if this call took the rule out. With clauses A and B, deleting A
    // leaves B and both flags stay false; deleting B next empties the list, and a record-value
    // filter then loses the rule.
    m_ruleRemoved = clauses.empty() && GetRules() && m_rule.TakeFrom(*GetRules());
    // The reference to the clauses still holds after the rule has left its list, because m_rule
    // keeps the rule itself.
    m_filterRemoved = clauses.empty() && CachedInterfaceCast<DataMergeProcessFilter>(m_filter.element) &&
                      m_filter.TakeFrom(m_source->GetFilters());
    return true;
}

void DeleteDataMergeFilterClauseCommand::UndoEdit()
{
    m_clause.InsertInto(m_rule.element->GetClauses());
    if (m_ruleRemoved && GetRules())
        m_rule.InsertInto(*GetRules());
    if (m_filterRemoved)
        m_filter.InsertInto(m_source->GetFilters());
}

// Uses EraseFrom, not TakeFrom, so the followers that the first edit noted stay as they were for
// the next Undo.
void DeleteDataMergeFilterClauseCommand::RedoEdit()
{
    m_clause.EraseFrom(m_rule.element->GetClauses());
    if (m_ruleRemoved && GetRules())
        m_rule.EraseFrom(*GetRules());
    if (m_filterRemoved)
        m_filter.EraseFrom(m_source->GetFilters());
}

DataMergeRecordValueFilter::RuleList* DeleteDataMergeFilterClauseCommand::GetRules() const
{
    auto const filter = CachedInterfaceCast<DataMergeRecordValueFilter>(m_filter.element);
    return filter ? &filter->GetRules() : nullptr;
}

// Followers and flags are stored beside the objects, since UndoEdit on a loaded command needs both
// to rebuild the lists.
void DeleteDataMergeFilterClauseCommand::SaveFields(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "nwft"_tag, m_filter.element);
    SaveObjectProperty(out, "rule"_tag, m_rule.element);
    SaveObjectProperty(out, "clas"_tag, m_clause.element);
    SaveObjectProperty(out, "inft"_tag, m_clause.follower);
    SaveObjectProperty(out, "inrl"_tag, m_rule.follower);
    out.SaveType("dlrl"_tag, m_ruleRemoved);
    SaveObjectProperty(out, "nxft"_tag, m_filter.follower);
    out.SaveType("dlft"_tag, m_filterRemoved);
}

void DeleteDataMergeFilterClauseCommand::LoadFields(Kernel::InSerialiser const& in)
{
    LoadObjectProperty(in, "nwft"_tag, m_filter.element);
    LoadObjectProperty(in, "rule"_tag, m_rule.element);
    LoadObjectProperty(in, "clas"_tag, m_clause.element);
    LoadObjectProperty(in, "inft"_tag, m_clause.follower);
    LoadObjectProperty(in, "inrl"_tag, m_rule.follower);
    in.LoadType("dlrl"_tag, m_ruleRemoved);
    LoadObjectProperty(in, "nxft"_tag, m_filter.follower);
    in.LoadType("dlft"_tag, m_filterRemoved);
}

} // namespace Commands
