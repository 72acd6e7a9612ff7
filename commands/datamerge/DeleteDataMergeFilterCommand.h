/*
 * Supplies the three list edits that delete a filter, while its bases store the entry and run the
 * steps around each edit.
 */
#pragma once

#include "commands/datamerge/DataMergeListCommand.h"

namespace Commands {

/// Removes a filter from a data merge source.
class CORVANE_API DeleteDataMergeFilterCommand : public DataMergeEntryCommand<DataMergeFilter>
{
    CORVANE_SERIALISABLE(DeleteDataMergeFilterCommand)

    DeleteDataMergeFilterCommand(Kernel::Counted<DataMergeSource> source, Kernel::Counted<DataMergeFilter> filter)
        : DataMergeEntryCommand(Kind::Delete, std::move(source), {std::move(filter), nullptr})
    {}

private:
    DeleteDataMergeFilterCommand() : DataMergeEntryCommand(Kind::Delete, {}, {}) {}

    // Notes the follower for UndoEdit: with filters A, B and C, deleting B notes C, and Undo puts
    // B back in front of C.
    bool DoEdit() override { return m_entry.TakeFrom(m_source->GetFilters()); }
    void UndoEdit() override { m_entry.InsertInto(m_source->GetFilters()); }
    void RedoEdit() override { m_entry.EraseFrom(m_source->GetFilters()); }
};

} // namespace Commands
