/*
 * Renames a custom field in the document's field source, where it is found by GUID. The base class
 * swaps the names through GetValue and SetValue, so running and undoing need no code here.
 */
#include "commands/text/RenameCustomFieldCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/document/notifications/Notifications.h"
#include "platform/kernel/Properties.h"

namespace Commands {

Kernel::Counted<DocumentCommand> RenameCustomFieldCommand::Clone() const
{
    return Kernel::MakeCounted<RenameCustomFieldCommand>(m_guid, m_newValue);
}

Kernel::String RenameCustomFieldCommand::GetValue() const
{
    // The name that the document holds at this moment, not the one asked for.
    return GetDocumentController()->GetDocument()->GetCustomFieldSource().GetFieldName(m_guid);
}

void RenameCustomFieldCommand::SetValue(Kernel::String const& name)
{
    GetDocumentController()->GetDocument()->GetCustomFieldSource().SetFieldName(m_guid, name);
}

bool RenameCustomFieldCommand::Merge(Kernel::Counted<Command const> later)
{
    auto const rename = CachedInterfaceCast<RenameCustomFieldCommand>(later);
    if (!rename || rename->m_guid != m_guid)
        return false;
    // Takes the later name and leaves the old one: "A" to "B" and then "B" to "C" become "A" to
    // "C", and Undo returns to "A".
    TakeNewValueOf(*rename);
    return true;
}

void RenameCustomFieldCommand::Notify(Kernel::NotificationList& notifications)
{
    Append<AvailableFieldsChangedNotification>(notifications, GetDocumentController(), false);
}

void RenameCustomFieldCommand::Save(Kernel::OutSerialiser& out) const
{
    DocumentCommand::Save(out);
    out.SaveType("guid"_tag, m_guid);
    // Load must name the same two tags in the same order.
    SaveValues(out, "name"_tag, "onam"_tag);
}

bool RenameCustomFieldCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("guid"_tag, m_guid);
    LoadValues(in, "name"_tag, "onam"_tag);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
