/*
 * Plugs a filter's enabled flag into the shared filter property command. ChangesRecords keeps its
 * default of true, so the base runs the source's filters again after Do, Undo and Redo, as long as
 * the source holds the filter.
 */
#pragma once

#include "commands/datamerge/SetDataMergeFilterPropertyCommand.h"

namespace Commands {

/// Switches a filter of any kind on or off.
class CORVANE_API SetDataMergeFilterEnabledCommand : public SetDataMergeFilterPropertyCommand<DataMergeFilter, bool>
{
    CORVANE_SERIALISABLE(SetDataMergeFilterEnabledCommand)

    using SetDataMergeFilterPropertyCommand::SetDataMergeFilterPropertyCommand;

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Filter Enabled"); }

private:
    bool GetValue() const override { return m_target->IsEnabled(); }
    void SetValue(bool const& enabled) override { m_target->SetIsEnabled(enabled); }
};

} // namespace Commands
