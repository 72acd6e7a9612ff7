#pragma once

#include "commands/datamerge/DataMergeListCommand.h"

namespace Commands {

/// Adds a filter to a data merge source.
class CORVANE_API AddDataMergeFilterCommand : public DataMergeEntryCommand<DataMergeFilter>
{
    CORVANE_SERIALISABLE(AddDataMergeFilterCommand)

    /// The filter goes in front of the position. Without one, a selection of records goes first, and any other filter
    /// in front of the first sort.
    AddDataMergeFilterCommand(Kernel::Counted<DataMergeSource> source, Kernel::Counted<DataMergeFilter> filter,
                              Kernel::Counted<DataMergeFilter const> position)
        : DataMergeEntryCommand(Kind::Add, std::move(source), {std::move(filter), std::move(position)})
    {}

private:
    AddDataMergeFilterCommand() : DataMergeEntryCommand(Kind::Add, {}, {}) {}

    bool DoEdit() override;
    void UndoEdit() override { m_entry.EraseFrom(m_source->GetFilters()); }
    void RedoEdit() override { m_entry.InsertInto(m_source->GetFilters()); }
};

} // namespace Commands
