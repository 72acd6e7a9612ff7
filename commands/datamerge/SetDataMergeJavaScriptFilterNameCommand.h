/*
 * Plugs a script filter's name into the shared filter property command, which merges successive
 * renames of one filter into a single undo step.
 */
#pragma once

#include "commands/datamerge/SetDataMergeFilterPropertyCommand.h"

namespace Commands {

/// Renames a script filter.
class CORVANE_API SetDataMergeJavaScriptFilterNameCommand
    : public SetDataMergeFilterPropertyCommand<DataMergeJavaScriptFilter, Kernel::String>
{
    CORVANE_SERIALISABLE(SetDataMergeJavaScriptFilterNameCommand)

    using SetDataMergeFilterPropertyCommand::SetDataMergeFilterPropertyCommand;

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Filter Name"); }

private:
    // A rename skips UpdateFilters, but the base still collects the source's warnings and
    // refreshes the preview.
    bool ChangesRecords() const override { return false; }
    Kernel::String GetValue() const override { return m_target->GetName(); }
    void SetValue(Kernel::String const& name) override { m_target->SetName(name); }
};

} // namespace Commands
