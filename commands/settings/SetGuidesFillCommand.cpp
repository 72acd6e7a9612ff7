/*
 * Swaps the fill of the document's guides through SwapValueCommand, for which GetValue and
 * SetValue read and write the document. Do also stores the new fill in the document defaults.
 */
#include "commands/settings/SetGuidesFillCommand.h"

#include "commands/settings/SettingsNotifications.h"
#include "platform/kernel/Properties.h"

namespace Commands {

Kernel::Counted<DocumentCommand> SetGuidesFillCommand::Clone() const
{
    // Only the new value is passed on; the old one belongs to a run of this command.
    return Kernel::MakeCounted<SetGuidesFillCommand>(m_newValue);
}

void SetGuidesFillCommand::Do()
{
    SwapValueCommand::Do();
    GetDocumentController()->UpdateDocumentDefaults(
        [&](DocumentDefaults& defaults) { defaults.SetGuidesFillDescriptor(m_newValue); });
}

SetGuidesFillCommand::Fill SetGuidesFillCommand::GetValue() const
{
    return GetDocumentController()->GetDocument()->GetGuidesFill();
}

void SetGuidesFillCommand::SetValue(Fill const& fill)
{
    GetDocumentController()->GetDocument()->SetGuidesFill(fill);
}

void SetGuidesFillCommand::Notify(Kernel::NotificationList& notifications)
{
    Append<UIColoursChangedNotification>(notifications);
    Append<GuidesChangedNotification>(notifications, GetDocumentController(), IsPreview());
}

void SetGuidesFillCommand::Save(Kernel::OutSerialiser& out) const
{
    // Calls DocumentCommand rather than SwapValueCommand, and so writes both values itself. Load
    // mirrors this.
    DocumentCommand::Save(out);
    SaveObjectProperty(out, "ofil"_tag, m_oldValue);
    SaveObjectProperty(out, "fill"_tag, m_newValue);
}

bool SetGuidesFillCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    // If the base fails, both values stay untouched.
    if (!DocumentCommand::Load(in, store, version))
        return false;
    LoadObjectProperty(in, "ofil"_tag, m_oldValue);
    LoadObjectProperty(in, "fill"_tag, m_newValue);
    return true;
}

} // namespace Commands
