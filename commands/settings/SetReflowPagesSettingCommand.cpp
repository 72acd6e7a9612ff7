/*
 * Sets the document's page reflow switch and, when switching it on, also runs a sub-command that
 * regroups the pages. Do records the former setting for Undo, while the aggregate base keeps the
 * sub-command and takes care of it in Undo and Redo. Save and Load carry both values under
 * matching tags.
 */
#include "commands/settings/SetReflowPagesSettingCommand.h"

#include "commands/settings/SettingsNotifications.h"
#include "platform/stock/ReflowPagesCommand.h"

namespace Commands {

Kernel::Counted<DocumentCommand> SetReflowPagesSettingCommand::Clone() const
{
    return Kernel::MakeCounted<SetReflowPagesSettingCommand>(m_newValue);
}

void SetReflowPagesSettingCommand::Do()
{
    AggregateCommand::Do();
    // Has to be read before the next line overwrites it, or Undo would put back the new value.
    m_oldValue = GetDocumentController()->GetShouldReflowPages();
    GetDocumentController()->SetShouldReflowPages(m_newValue);
    if (m_newValue)
        AddAndDoCommand(Kernel::MakeCounted<ReflowPagesCommand>());
}

void SetReflowPagesSettingCommand::Undo()
{
    // The reverse of Do: the regrouping goes first, and the setting that caused it after that.
    AggregateCommand::Undo();
    GetDocumentController()->SetShouldReflowPages(m_oldValue);
}

void SetReflowPagesSettingCommand::Redo()
{
    GetDocumentController()->SetShouldReflowPages(m_newValue);
    AggregateCommand::Redo();
}

void SetReflowPagesSettingCommand::Notify(Kernel::NotificationList& notifications)
{
    Append<ReflowPagesSettingChangedNotification>(notifications, GetDocumentController());
    AggregateCommand::Notify(notifications);
}

void SetReflowPagesSettingCommand::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("nwvl"_tag, m_newValue);
    out.SaveType("olvl"_tag, m_oldValue);
    AggregateCommand::Save(out);
}

bool SetReflowPagesSettingCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store,
                                        unsigned short version)
{
    in.LoadType("nwvl"_tag, m_newValue);
    in.LoadType("olvl"_tag, m_oldValue);
    return AggregateCommand::Load(in, store, version);
}

} // namespace Commands
