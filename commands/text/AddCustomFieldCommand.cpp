/*
 * Adds a custom field to the document and deletes it again on Undo. Do keeps the answer whether
 * the field was really added, and Undo relies on it. Notify announces the change of fields in
 * either case.
 */
#include "commands/text/AddCustomFieldCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/document/notifications/Notifications.h"

namespace Commands {

Kernel::Counted<DocumentCommand> AddCustomFieldCommand::Clone() const
{
    return Kernel::MakeCounted<AddCustomFieldCommand>(m_field.guid, m_field.name, m_field.value);
}

void AddCustomFieldCommand::Do()
{
    SetDirection(Direction::Do);
    m_field.tookEffect.Set(m_field.AddTo(*GetDocumentController()));
}

void AddCustomFieldCommand::Undo()
{
    SetDirection(Direction::Undo);
    // If AddTo reported no effect, there is nothing of this command's to delete, and the document
    // is left alone.
    if (m_field.tookEffect)
        m_field.DeleteFrom(*GetDocumentController());
}

void AddCustomFieldCommand::Redo()
{
    SetDirection(Direction::Redo);
    // The result is not kept, so the next Undo still goes by the answer from Do.
    m_field.AddTo(*GetDocumentController());
}

void AddCustomFieldCommand::Notify(Kernel::NotificationList& notifications)
{
    Append<AvailableFieldsChangedNotification>(notifications, GetDocumentController(), true);
}

void AddCustomFieldCommand::Save(Kernel::OutSerialiser& out) const
{
    DocumentCommand::Save(out);
    m_field.Save(out);
}

bool AddCustomFieldCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    m_field.Load(in);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
