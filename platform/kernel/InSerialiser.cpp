#include "platform/kernel/InSerialiser.h"

#include "platform/kernel/ObjectTable.h"

namespace Kernel {
namespace {

String ToText(ByteSpan bytes)
{
    return {bytes.begin(), bytes.end()};
}

} // namespace

InSerialiser::InSerialiser(ObjectTableReader& table, ByteSpan fields, int depth)
    : m_table(&table), m_fields(fields), m_depth(depth)
{
    if (depth > MaxNestingDepth)
        throw LoadException("Classes are nested too deeply");
}

bool InSerialiser::LoadType(IDTag tag, String& value) const
{
    auto field = FindField(tag, PropType::String);
    if (field)
        value = ToText(field->Take(field->GetRemaining()));
    return field.has_value();
}

bool InSerialiser::LoadTypes(IDTag tag, std::vector<String>& values) const
{
    auto field = FindField(tag, ArrayOf(PropType::String));
    if (!field)
        return false;
    values.clear();
    while (!field->AtEnd())
        values.push_back(ToText(field->ReadBlock()));
    return true;
}

std::optional<ByteSpan> InSerialiser::LoadBytes(IDTag tag) const
{
    auto field = FindField(tag, ArrayOf(PropType::Byte));
    return field ? std::optional(field->Take(field->GetRemaining())) : std::nullopt;
}

bool InSerialiser::LoadObject(IDTag tag, Counted<Serialisable>& object) const
{
    auto field = FindField(tag, PropType::Object);
    if (field)
        object = m_table->GetOwned(field->Read<std::uint32_t>());
    return field.has_value();
}

bool InSerialiser::LoadObjects(IDTag tag, std::vector<Counted<Serialisable>>& objects) const
{
    auto field = FindField(tag, ArrayOf(PropType::Object));
    if (!field)
        return false;
    objects.clear();
    while (!field->AtEnd())
        objects.push_back(m_table->GetOwned(field->Read<std::uint32_t>()));
    return true;
}

bool InSerialiser::LoadReference(IDTag tag, Counted<Serialisable>& object) const
{
    auto field = FindField(tag, PropType::Reference);
    if (field)
        object = m_table->GetReferenced(field->Read<std::uint32_t>());
    return field.has_value();
}

bool InSerialiser::IsExisting(Serialisable const* object) const
{
    return m_table->IsExisting(object);
}

std::optional<InSerialiser> InSerialiser::LoadClass(IDTag tag, ClassUID uid, unsigned short version) const
{
    auto field = FindClassField(tag, PropType::Class, uid, version);
    if (!field)
        return std::nullopt;
    return InSerialiser(*m_table, field->ReadBlock(), m_depth + 1);
}

std::optional<std::vector<InSerialiser>> InSerialiser::LoadClasses(IDTag tag, ClassUID uid,
                                                                   unsigned short version) const
{
    auto field = FindClassField(tag, ArrayOf(PropType::Class), uid, version);
    if (!field)
        return std::nullopt;
    std::vector<InSerialiser> elements;
    while (!field->AtEnd())
        elements.push_back(InSerialiser(*m_table, field->ReadBlock(), m_depth + 1));
    return elements;
}

FileStore& InSerialiser::GetFileStore() const
{
    return m_table->GetFileStore();
}

std::optional<ByteReader> InSerialiser::FindField(IDTag tag, PropType type) const
{
    for (ByteReader fields(m_fields); !fields.AtEnd();) {
        auto const storedTag = fields.Read<IDTag>();
        auto const storedType = fields.Read<PropType>();
        auto const content = fields.ReadBlock();
        if (storedTag != tag)
            continue;
        if (storedType != type)
            throw LoadException("The field " + ToString(tag) + " has the wrong type");
        return ByteReader(content);
    }
    return std::nullopt;
}

std::optional<ByteReader> InSerialiser::FindEnumField(IDTag tag, PropType type, IDTag set) const
{
    auto field = FindField(tag, type);
    if (field && field->Read<IDTag>() != set)
        throw LoadException("The field " + ToString(tag) + " holds the wrong enumeration");
    return field;
}

std::optional<ByteReader> InSerialiser::FindClassField(IDTag tag, PropType type, ClassUID uid,
                                                       unsigned short version) const
{
    auto field = FindField(tag, type);
    if (!field || field->Read<ClassUID>() != uid)
        return std::nullopt;
    if (field->Read<unsigned short>() > version)
        throw FutureVersionException("The field " + ToString(tag) + " was saved by a newer version");
    return field;
}

} // namespace Kernel
