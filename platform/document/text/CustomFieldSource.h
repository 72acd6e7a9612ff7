#pragma once

#include "platform/story/Glyph.h"

#include <map>

/// A document's custom fields: named texts, each known by a GUID. An unknown field reads as empty and cannot be set.
class CORVANE_API CustomFieldSource : public Kernel::Serialisable, public Story::FieldDataSource
{
    CORVANE_SERIALISABLE(CustomFieldSource)

    /// These return whether they changed anything; a GUID that is in use keeps its field.
    bool AddField(Kernel::String const& guid, Kernel::String const& name, Kernel::String const& value);
    bool DeleteField(Kernel::String const& guid);

    bool HasField(Kernel::String const& guid) const { return m_fields.contains(guid); }
    Kernel::String GetFieldName(Kernel::String const& guid) const { return Get(guid, &Field::name); }
    void SetFieldName(Kernel::String const& guid, Kernel::String const& name) { Set(guid, &Field::name, name); }
    Kernel::String GetFieldValue(Kernel::String const& guid) const override { return Get(guid, &Field::value); }
    void SetFieldValue(Kernel::String const& guid, Kernel::String const& value) { Set(guid, &Field::value, value); }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    struct Field
    {
        Kernel::String name;
        Kernel::String value;
    };

    Kernel::String Get(Kernel::String const& guid, Kernel::String Field::*member) const;
    void Set(Kernel::String const& guid, Kernel::String Field::*member, Kernel::String const& text);

    std::map<Kernel::String, Field> m_fields;
};
