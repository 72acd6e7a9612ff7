/*
 * Appends tagged fields to one record's bytes, storing links to other objects as the numbers that
 * the object table gives for them. A nested class is written in place by a further serialiser over
 * the same table and bytes. EndBlock fills in a block's count afterwards, so an inner block must
 * end before the one around it.
 */
#include "platform/kernel/OutSerialiser.h"

#include "platform/kernel/ObjectTable.h"

#include <cstring>

namespace Kernel {

bool OutSerialiser::IsFullSave() const
{
    return m_table.IsFullSave();
}

void OutSerialiser::SaveObject(IDTag tag, Serialisable const* object, HeldBy holder)
{
    auto const slot = m_table.AddOwned(object, holder);
    SaveTypeI(tag, PropType::Object, &slot, sizeof slot);
}

void OutSerialiser::SaveObjects(IDTag tag, std::span<Serialisable const* const> objects, HeldBy holder)
{
    std::vector<std::uint32_t> slots;
    // Runs even when the array is not written, because that pass still has to learn of the
    // objects.
    m_table.AddOwned(objects, slots, holder);
    if (IsFullSave())
        SaveTypeI(tag, ArrayOf(PropType::Object), slots.data(), slots.size() * sizeof(std::uint32_t));
}

void OutSerialiser::SaveReference(IDTag tag, Serialisable const* object)
{
    auto const number = m_table.AddReferenced(object);
    SaveTypeI(tag, PropType::Reference, &number, sizeof number);
}

void OutSerialiser::SaveClass(IDTag tag, ClassUID uid, unsigned short version, Body const& body)
{
    auto const field = BeginClassField(tag, PropType::Class, uid, version);
    SaveNested(body);
    EndBlock(field);
}

void OutSerialiser::SaveNested(Body const& body)
{
    if (m_depth >= MaxNestingDepth)
        throw SaveException("Classes are nested too deeply to be saved");
    auto const block = BeginBlock();
    // It starts with no tags noted, so a nested class may reuse those of the object around it.
    OutSerialiser nested(m_table, m_bytes, m_depth + 1);
    body(nested);
    EndBlock(block);
}

void OutSerialiser::CheckRepeated(IDTag tag) const
{
    // With 20 tags written, 16 are looked for here and 4 in m_moreTags; the minimum keeps unfilled
    // entries from matching.
    auto const first = std::span(m_firstTags).first(std::min(m_tagCount, m_firstTags.size()));
    if (std::ranges::find(first, tag) != first.end() || std::ranges::find(m_moreTags, tag) != m_moreTags.end())
        throw SaveException("The tag " + ToString(tag) + " is saved twice");
}

void OutSerialiser::ThrowTooLarge()
{
    throw SaveException("An object is too large to be saved");
}

void RecordBytes::Grow(std::size_t count)
{
    // A long array, as a story's text, is mostly followed by a little more, which should not copy it all again.
    auto const needed = m_size + count;
    // From a capacity of 256, needing 350 gives 512 by doubling, while needing 8000 gives 9000.
    auto const capacity = std::max({std::size_t{256}, 2 * m_capacity, needed + needed / 8});
    auto data = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    if (capacity >= LargeRecord)
        AdviseHugePages(data.get(), capacity);
    if (m_size != 0)
        std::memcpy(data.get(), m_data.get(), m_size);
    m_data = std::move(data);
    m_capacity = capacity;
}

} // namespace Kernel
