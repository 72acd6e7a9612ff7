/*
 * Inserts the filter and, when the caller gave no follower, first picks one by the kind of filter
 * and the order of the list.
 */
#include "commands/datamerge/AddDataMergeFilterCommand.h"

namespace Commands {
namespace {

Kernel::Counted<DataMergeFilter const> ChoosePosition(DataMergeFilter const& added,
                                                      DataMergeSource::FilterList const& filters)
{
    bool const goesFirst = CachedInterfaceCast<DataMergeSelectedRecordsFilter>(&added);
    for (auto const& filter : filters) {
        if (goesFirst || CachedInterfaceCast<DataMergeSortFilter>(filter))
            return filter;
    }
    // Reached with an empty list, or without a sort for a filter that is no selection of records.
    return nullptr;
}

} // namespace

bool AddDataMergeFilterCommand::DoEdit()
{
    auto& filters = m_source->GetFilters();
    // The choice is kept in the entry, which RedoEdit inserts from again.
    if (!m_entry.follower)
        m_entry.follower = ChoosePosition(*m_entry.element, filters);
    return m_entry.InsertInto(filters);
}

} // namespace Commands
