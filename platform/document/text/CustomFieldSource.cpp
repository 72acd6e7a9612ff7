#include "platform/document/text/CustomFieldSource.h"

#include "platform/kernel/Properties.h"
#include "platform/kernel/Rollback.h"

CORVANE_REGISTER(CustomFieldSource, "@CFS"_tag);

bool CustomFieldSource::AddField(Kernel::String const& guid, Kernel::String const& name, Kernel::String const& value)
{
    return Kernel::Rollback::TryEmplace(this, m_fields, guid, Field{name, value}).second;
}

bool CustomFieldSource::DeleteField(Kernel::String const& guid)
{
    return Kernel::Rollback::EraseKey(this, m_fields, guid);
}

Kernel::String CustomFieldSource::Get(Kernel::String const& guid, Kernel::String Field::*member) const
{
    auto const found = m_fields.find(guid);
    return found != m_fields.end() ? found->second.*member : "";
}

void CustomFieldSource::Set(Kernel::String const& guid, Kernel::String Field::*member, Kernel::String const& text)
{
    // A field stays where it is in the map while it is there, and erasing it keeps it for putting back.
    if (auto const found = m_fields.find(guid); found != m_fields.end())
        Kernel::Rollback::Assign(this, found->second.*member, text);
}

void CustomFieldSource::Save(Kernel::OutSerialiser& out) const
{
    out.SaveClassArray("Flds"_tag, "Fild"_tag, 1, m_fields, [](Kernel::OutSerialiser& nested, auto const& entry) {
        nested.SaveType("GUID"_tag, entry.first);
        nested.SaveType("Name"_tag, entry.second.name);
        nested.SaveType("Valu"_tag, entry.second.value);
    });
}

bool CustomFieldSource::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    for (auto const& nested : in.LoadClasses("Flds"_tag, "Fild"_tag).value_or(Kernel::ClassList())) {
        Kernel::String guid;
        nested.LoadType("GUID"_tag, guid);
        nested.LoadType("Name"_tag, m_fields[guid].name);
        nested.LoadType("Valu"_tag, m_fields[guid].value);
    }
    return true;
}
