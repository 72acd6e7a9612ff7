#pragma once

#include "commands/datamerge/SetDataMergeFilterPropertyCommand.h"

namespace Commands {

/// Chooses the records that a selected-records filter keeps. Every step, Undo too, fits them to the source's data.
class CORVANE_API SetDataMergeFilterAllowedRecords
    : public SetDataMergeFilterPropertyCommand<DataMergeSelectedRecordsFilter, Kernel::IndexRangeList>
{
    CORVANE_SERIALISABLE(SetDataMergeFilterAllowedRecords)

    using SetDataMergeFilterPropertyCommand::SetDataMergeFilterPropertyCommand;

    /// The history shows this under the same name as switching a filter on or off.
    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Filter Enabled"); }

private:
    Kernel::IndexRangeList GetValue() const override { return m_target->GetAllowedIndexes(); }
    void SetValue(Kernel::IndexRangeList const& indexes) override
    {
        Kernel::IndexRangeList fitted;
        if (unsigned const count = m_source->GetUnfilteredRecordCount(); count != 0) {
            fitted = indexes;
            fitted.Clamp(0, count - 1);
        }
        m_target->SetAllowedIndexes(std::move(fitted));
    }
};

} // namespace Commands
