/*
 * Plugs a script filter's text into the shared filter property command, so that a new script runs
 * the source's filters again, and announces more than the base does.
 */
#pragma once

#include "commands/datamerge/SetDataMergeFilterPropertyCommand.h"

namespace Commands {

/// Replaces a script filter's script.
class CORVANE_API SetDataMergeJavaScriptFilterScriptCommand
    : public SetDataMergeFilterPropertyCommand<DataMergeJavaScriptFilter, Kernel::String>
{
    CORVANE_SERIALISABLE(SetDataMergeJavaScriptFilterScriptCommand)

    using SetDataMergeFilterPropertyCommand::SetDataMergeFilterPropertyCommand;

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Filter Script"); }

    void Notify(Kernel::NotificationList& notifications) override
    {
        SetDataMergeFilterPropertyCommand::Notify(notifications);
        // Comes after the base's entries, so any warnings, the preview and the changed options
        // precede the source update in the list.
        AppendForSource<DataMergeSourceUpdatedNotification>(notifications);
    }

private:
    Kernel::String GetValue() const override { return m_target->GetScript(); }
    void SetValue(Kernel::String const& script) override { m_target->SetScript(script); }
};

} // namespace Commands
