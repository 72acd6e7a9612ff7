/*
 * Ties the previewed setting template to the source's user-enabled flag; the template orders the
 * change and the preview, and this class adds the accessors, the name and the storage.
 */
#pragma once

#include "commands/datamerge/DataMergeSettingCommand.h"

namespace Commands {

/// Switches a data merge source on or off.
class CORVANE_API SetDataMergeEnabledCommand : public DataMergePreviewedSettingCommand<bool>
{
    CORVANE_SERIALISABLE(SetDataMergeEnabledCommand)

    SetDataMergeEnabledCommand(Kernel::Counted<DataMergeSource> source, bool enabled)
        : DataMergePreviewedSettingCommand(std::move(source), enabled)
    {}

    Kernel::LocalisedString GetDescription() const override
    {
        return CommandDescription("Set Data Merge Source Enabled");
    }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    // Leaves the source null until Load fills it in.
    SetDataMergeEnabledCommand() = default;

    // Both accessors dereference m_source unchecked, so they may run only when HasTarget is true.
    bool GetValue() const override { return m_source->IsUserEnabled(); }
    void SetValue(bool const& enabled) override { m_source->SetUserEnabled(enabled); }
};

} // namespace Commands
