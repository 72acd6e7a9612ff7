/*
 * Finds tagged fields in a span of stored bytes and decodes them. The Load methods go through
 * FindField, which gives a reader over the content of the first field with the tag, and read from
 * that; objects are stored as 32-bit numbers that the ObjectTableReader resolves. Nested classes
 * become further InSerialisers over a part of the same bytes, one level deeper, so the bytes and
 * the table must outlive them. Look-ups are const but write the notes, so one InSerialiser serves
 * one thread at a time.
 */
#include "platform/kernel/InSerialiser.h"

#include "platform/kernel/ObjectTable.h"

#include <cstring>
#include <limits>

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
    // Texts vary in length, so each lies in a block of its own, whereas a single text fills its
    // whole field.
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

std::optional<ClassList> InSerialiser::LoadClasses(IDTag tag, ClassUID uid, unsigned short version,
                                                   std::size_t most) const
{
    auto field = FindClassField(tag, ArrayOf(PropType::Class), uid, version);
    if (!field)
        return std::nullopt;
    ClassList list;
    list.m_table = m_table;
    list.m_depth = m_depth + 1;
    std::size_t count = 0; // counted first, so that the list takes no more room than its elements
    // Walks a copy of the reader, which leaves the original at the first element. With `most` at
    // 2, a third element is met when count is 2 and throws, while exactly two end the loop.
    for (auto counting = *field; !counting.AtEnd(); ++count) {
        if (count == most)
            throw LoadException("The field " + ToString(tag) + " holds more than the " + std::to_string(most) +
                                " elements that its record allows");
        counting.ReadBlock();
    }
    list.m_elements.reserve(count);
    while (!field->AtEnd())
        list.m_elements.push_back(field->ReadBlock());
    // An empty array has no element to nest, so it is accepted even at the greatest depth.
    if (!list.empty())
        InSerialiser(*m_table, {}, list.m_depth); // nested too deeply throws before any element is read
    return list;
}

InSerialiser ClassList::Iterator::operator*() const
{
    return InSerialiser(*m_list->m_table, m_list->m_elements[m_element], m_list->m_depth);
}

FileStore& InSerialiser::GetFileStore() const
{
    return m_table->GetFileStore();
}

InSerialiser::StoredField InSerialiser::ReadFieldAt(std::size_t offset) const
{
    ByteReader fields(m_fields.subspan(offset));
    auto const tag = fields.Read<IDTag>();
    auto const type = fields.Read<PropType>();
    auto const content = fields.ReadBlock();
    // The end is relative to m_fields, not to the subspan: with 100 bytes, offset 40 and a field
    // of 10, 50 of the subspan's 60 remain, and 100 - 50 gives 50.
    return {tag, type, content, m_fields.size() - fields.GetRemaining()};
}

std::optional<ByteReader> InSerialiser::TakeField(StoredField const& field, IDTag tag, PropType type) const
{
    // The tag is present, so a wrong type is an error rather than an absence; a later field with
    // the same tag is not tried.
    if (field.type != type)
        throw LoadException("The field " + ToString(tag) + " has the wrong type");
    return ByteReader(field.content);
}

namespace {

std::size_t SlotOf(IDTag tag, std::size_t slots)
{
    return (static_cast<std::uint32_t>(tag) * 0x9E3779B1u >> 16) % slots;
}

IDTag TagAt(ByteSpan fields, std::uint32_t noted)
{
    IDTag tag;
    // A note is the offset plus one, and a field starts with its tag. The tag is copied out
    // because it may lie unaligned.
    std::memcpy(&tag, fields.data() + noted - 1, sizeof tag);
    return tag;
}

} // namespace

bool InSerialiser::Note(IDTag tag, std::size_t offset) const
{
    // Stopping at 48 of the 64 slots keeps some free, without which the probing here and in
    // FindNoted might never end.
    if (m_noted == MostNoted || offset >= std::numeric_limits<std::uint32_t>::max())
        return false;
    for (auto slot = SlotOf(tag, NoteSlots);; slot = (slot + 1) % NoteSlots) {
        auto& noted = m_notes[slot];
        if (!noted) {
            noted = static_cast<std::uint32_t>(offset + 1);
            ++m_noted;
            return true;
        }
        if (TagAt(m_fields, noted) == tag)
            return true; // the first one stays
    }
}

std::optional<std::size_t> InSerialiser::FindNoted(IDTag tag) const
{
    // Slots are never freed again, so the first free one proves that the tag was not noted.
    for (auto slot = SlotOf(tag, NoteSlots); m_notes[slot]; slot = (slot + 1) % NoteSlots) {
        if (TagAt(m_fields, m_notes[slot]) == tag)
            return m_notes[slot] - 1;
    }
    return std::nullopt;
}

std::optional<ByteReader> InSerialiser::FindField(IDTag tag, PropType type) const
{
    if (auto const noted = FindNoted(tag))
        return TakeField(ReadFieldAt(*noted), tag, type);
    // Beyond the noted ones, noting them while there is room.
    for (auto at = m_known; at < m_fields.size();) {
        auto const field = ReadFieldAt(at);
        // Only the field at m_known may be noted, so that the noted ones stay an unbroken run from
        // the start. Once Note refuses, m_known stays put while `at` moves on, and later look-ups
        // scan again from there.
        if (at == m_known && Note(field.tag, at))
            m_known = field.end;
        if (field.tag == tag)
            return TakeField(field, tag, type);
        at = field.end;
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
    // The class is compared before the version is read, so another class counts as absent even if
    // its version is higher.
    if (!field || field->Read<ClassUID>() != uid)
        return std::nullopt;
    if (field->Read<unsigned short>() > version)
        throw FutureVersionException("The field " + ToString(tag) + " was saved by a newer version");
    return field;
}

} // namespace Kernel
