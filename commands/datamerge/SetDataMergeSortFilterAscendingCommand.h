/*
 * Plugs a sort filter's direction into the shared filter property command, with true for ascending
 * and false for descending. A change runs the source's filters again, and Undo also restores the
 * preview row.
 */
#pragma once

#include "commands/datamerge/SetDataMergeFilterPropertyCommand.h"

namespace Commands {

/// Chooses the direction of a sort filter.
class CORVANE_API SetDataMergeSortFilterAscendingCommand
    : public SetDataMergeFilterPropertyCommand<DataMergeSortFilter, bool>
{
    CORVANE_SERIALISABLE(SetDataMergeSortFilterAscendingCommand)

    using SetDataMergeFilterPropertyCommand::SetDataMergeFilterPropertyCommand;

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Sort Direction"); }

private:
    bool GetValue() const override { return m_target->GetAscending(); }
    void SetValue(bool const& ascending) override { m_target->SetAscending(ascending); }
};

} // namespace Commands
