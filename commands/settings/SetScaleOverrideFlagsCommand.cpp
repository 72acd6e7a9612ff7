/*
 * Reads and writes one half of the document's scale override, either the switch or the flags, for
 * a base class that swaps old and new values. The mode chosen at construction steers GetValue,
 * SetValue and Clone alike, and is saved with the values so that a loaded command acts on the same
 * half.
 */
#include "commands/settings/SetScaleOverrideFlagsCommand.h"

#include "commands/settings/SettingsNotifications.h"
#include "platform/kernel/Properties.h"

namespace Commands {

Kernel::Counted<DocumentCommand> SetScaleOverrideFlagsCommand::Clone() const
{
    // The argument's type picks the constructor, and with it the mode of the clone.
    return m_setsEnabled ? Kernel::MakeCounted<SetScaleOverrideFlagsCommand>(m_newValue.enabled)
                         : Kernel::MakeCounted<SetScaleOverrideFlagsCommand>(m_newValue.flags);
}

ScaleOverride SetScaleOverrideFlagsCommand::GetValue() const
{
    // Only the half in use is filled in. The other keeps its default, which does no harm because
    // SetValue ignores it in the same mode.
    if (m_setsEnabled)
        return {.enabled = GetDocumentController()->GetScaleOverrideEnabled()};
    return {.flags = GetDocumentController()->GetScaleOverrideFlags()};
}

void SetScaleOverrideFlagsCommand::SetValue(ScaleOverride const& value)
{
    if (m_setsEnabled)
        GetDocumentController()->SetScaleOverrideEnabled(value.enabled);
    else
        GetDocumentController()->SetScaleOverrideFlags(value.flags);
}

void SetScaleOverrideFlagsCommand::Notify(Kernel::NotificationList& notifications)
{
    Append<ScaleOverrideSettingsChangedNotification>(notifications, GetDocumentController());
}

void SetScaleOverrideFlagsCommand::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Flag"_tag, m_newValue.flags);
    out.SaveType("OFlg"_tag, m_oldValue.flags);
    out.SaveType("Enab"_tag, m_newValue.enabled);
    out.SaveType("OlEn"_tag, m_oldValue.enabled);
    // Without the mode, a loaded command could not tell which of the two saved pairs counts.
    out.SaveType("IsTo"_tag, m_setsEnabled);
    DocumentCommand::Save(out);
}

bool SetScaleOverrideFlagsCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store,
                                        unsigned short version)
{
    in.LoadType("Flag"_tag, m_newValue.flags);
    in.LoadType("OFlg"_tag, m_oldValue.flags);
    in.LoadType("Enab"_tag, m_newValue.enabled);
    in.LoadType("OlEn"_tag, m_oldValue.enabled);
    in.LoadType("IsTo"_tag, m_setsEnabled);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
