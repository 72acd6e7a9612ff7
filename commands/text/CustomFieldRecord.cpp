/*
 * Adds a custom field to the document's field source or deletes it there, for the command that
 * holds the record. That command stores the outcome in tookEffect, on which Merge depends.
 */
#include "commands/text/CustomFieldRecord.h"

#include "commands/text/RenameCustomFieldCommand.h"
#include "platform/document/DocumentController.h"
#include "platform/kernel/Rollback.h"
#include "platform/stock/SetCustomFieldValueCommand.h"

namespace Commands {

bool CustomFieldRecord::AddTo(DocumentController const& controller) const
{
    return controller.GetDocument()->GetCustomFieldSource().AddField(guid, name, value);
}

bool CustomFieldRecord::DeleteFrom(DocumentController const& controller) const
{
    return controller.GetDocument()->GetCustomFieldSource().DeleteField(guid);
}

bool CustomFieldRecord::Merge(DocumentCommand const& owner, Command const* later)
{
    // A field that was there before stays on Undo, so its changes need steps of their own.
    if (!tookEffect)
        return false;
    // The new name goes into the record itself, so that Redo adds the field with it. A field
    // created as "Ann" and then renamed "Client" is one step: Undo deletes it and Redo adds
    // "Client".
    if (auto const* rename = CachedInterfaceCast<RenameCustomFieldCommand>(later);
        rename && rename->GetGuid() == guid) {
        Kernel::Rollback::Assign(&owner, name, rename->GetNewName());
        return true;
    }
    if (auto const* set = CachedInterfaceCast<SetCustomFieldValueCommand>(later); set && set->GetGuid() == guid) {
        Kernel::Rollback::Assign(&owner, value, set->GetNewValue());
        return true;
    }
    // Another kind of command, or one for another field, stays a step of its own.
    return false;
}

void CustomFieldRecord::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("guid"_tag, guid);
    out.SaveType("name"_tag, name);
    out.SaveType("valu"_tag, value);
    tookEffect.Save(out);
}

void CustomFieldRecord::Load(Kernel::InSerialiser const& in)
{
    in.LoadType("guid"_tag, guid);
    in.LoadType("name"_tag, name);
    in.LoadType("valu"_tag, value);
    tookEffect.Load(in);
}

} // namespace Commands
