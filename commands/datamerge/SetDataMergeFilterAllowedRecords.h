#pragma once

#include "commands/datamerge/SetDataMergeFilterPropertyCommand.h"

namespace Commands {

/// Chooses the records that a selected-records filter keeps. The edit fits them to the source's data; Undo and Redo
/// give back exactly what the filter held, whatever the data holds by then.
class CORVANE_API SetDataMergeFilterAllowedRecords
    : public SetDataMergeFilterPropertyCommand<DataMergeSelectedRecordsFilter, Kernel::IndexRangeList>
{
    CORVANE_SERIALISABLE(SetDataMergeFilterAllowedRecords)

    using SetDataMergeFilterPropertyCommand::SetDataMergeFilterPropertyCommand;

    /// The history shows this under the same name as switching a filter on or off.
    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Filter Enabled"); }

    bool Merge(Kernel::Counted<Command const> later) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::IndexRangeList GetValue() const override { return m_target->GetAllowedIndexes(); }
    void SetValue(Kernel::IndexRangeList const& indexes) override;

    /// What Do gave the filter, which Redo gives it again. The new value keeps the caller's ranges.
    Kernel::IndexRangeList m_fitted;
};

} // namespace Commands
