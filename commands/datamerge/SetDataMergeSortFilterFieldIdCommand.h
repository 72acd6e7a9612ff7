/*
 * Plugs the id of a sort filter's field into the shared filter property command. The direction is
 * a separate property with its own command, so changing the field leaves it alone and makes a step
 * of its own.
 */
#pragma once

#include "commands/datamerge/SetDataMergeFilterPropertyCommand.h"

namespace Commands {

/// Chooses the field that a sort filter orders by.
class CORVANE_API SetDataMergeSortFilterFieldIdCommand
    : public SetDataMergeFilterPropertyCommand<DataMergeSortFilter, Kernel::String>
{
    CORVANE_SERIALISABLE(SetDataMergeSortFilterFieldIdCommand)

    using SetDataMergeFilterPropertyCommand::SetDataMergeFilterPropertyCommand;

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Sort Field"); }

private:
    Kernel::String GetValue() const override { return m_target->GetFieldId(); }
    void SetValue(Kernel::String const& fieldId) override { m_target->SetFieldId(fieldId); }
};

} // namespace Commands
