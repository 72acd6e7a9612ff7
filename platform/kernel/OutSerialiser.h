#pragma once

#include "platform/kernel/PropType.h"
#include "platform/kernel/Serialisable.h"
#include "platform/kernel/Stream.h"

#include <array>
#include <cstring>
#include <functional>
#include <iterator>

namespace Kernel {

class ObjectTableWriter;

/// Who keeps an object alive while a stream is being made of it.
enum class HeldBy
{
    Table, ///< Perhaps no one else: a Save may hand over an object that it made on the spot.
    Saver, ///< The saved object, which holds it for as long as it lives, as it does its members and children.
};

/// The bytes of a record being made. Unlike a vector it does not clear what it is about to be given.
class CORVANE_API RecordBytes
{
public:
    RecordBytes() = default;
    RecordBytes(RecordBytes const&) = delete;
    RecordBytes& operator=(RecordBytes const&) = delete;

    std::size_t size() const { return m_size; }
    std::uint8_t* data() { return m_data.get(); }
    ByteSpan GetBytes() const { return {m_data.get(), m_size}; }
    void clear() { m_size = 0; }
    /// Only to drop what was added since.
    void Shrink(std::size_t size) { m_size = std::min(m_size, size); }
    /// Lets a stream take a large record over in place of a copy; true where it did, and the record starts afresh.
    bool HandTo(OutStream& stream)
    {
        if (m_size < LargeRecord || !stream.Adopt(m_data, m_size))
            return false;
        m_size = m_capacity = 0;
        return true;
    }

    /// From here on the record's pages are huge ones, and a stream may take it over.
    static constexpr std::size_t LargeRecord = std::size_t{16} << 20;
    /// Room for the given count of bytes at the end, which the caller fills.
    std::uint8_t* Extend(std::size_t count)
    {
        if (m_capacity - m_size < count)
            Grow(count);
        auto* const room = m_data.get() + m_size;
        m_size += count;
        return room;
    }

private:
    void Grow(std::size_t count);

    std::unique_ptr<std::uint8_t[]> m_data;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

/// Writes the tagged fields of one object or nested class. A tag may be used only once.
class CORVANE_API OutSerialiser
{
public:
    class CORVANE_API SaveException : public OutStream::WriteException
    {
    public:
        using WriteException::WriteException;
    };

    using Body = std::function<void(OutSerialiser&)>;

    /// False when the caller only wants to learn which objects are referred to: arrays of objects and of classes are
    /// then not written, and bulky data need not be.
    bool IsFullSave() const;

    /// A bool, number, point, rectangle or matrix.
    template <class T>
    void SaveType(IDTag tag, T const& value)
    {
        SaveTypeI(tag, PropTypeOf<T>(), &value, sizeof value);
    }
    void SaveType(IDTag tag, String const& value) { SaveTypeI(tag, PropType::String, value.data(), value.size()); }

    /// Leaves out a value that the reader has anyway. For the fields of objects that come in great numbers.
    template <class T>
    void SaveTypeUnlessDefault(IDTag tag, T const& value, T const& defaultValue = {})
    {
        if (value != defaultValue)
            SaveType(tag, value);
    }

    /// Room for an array field of `count` values of T, to be filled before anything else is written: for a long array
    /// that is made as it is saved. The bytes are those that SaveTypes writes.
    template <class T>
    std::uint8_t* SaveTypesInPlace(IDTag tag, std::size_t count)
    {
        return BeginTypeI(tag, ArrayOf(PropTypeOf<T>()), count * sizeof(T));
    }

    /// Any container of the values that SaveType takes.
    template <class Range>
    void SaveTypes(IDTag tag, Range const& values)
    {
        using T = std::iter_value_t<decltype(std::begin(values))>;
        if constexpr (std::is_same_v<T, String>) {
            auto const field = BeginField(tag, ArrayOf(PropType::String));
            for (String const& value : values) {
                auto const element = BeginBlock();
                Append(value.data(), value.size());
                EndBlock(element);
            }
            EndBlock(field);
        } else if constexpr (std::contiguous_iterator<decltype(std::begin(values))>) {
            SaveTypeI(tag, ArrayOf(PropTypeOf<T>()), std::data(values), std::size(values) * sizeof(T));
        } else {
            auto const field = BeginField(tag, ArrayOf(PropTypeOf<T>()));
            for (T const value : values)
                Append(&value, sizeof value);
            EndBlock(field);
        }
    }

    template <class E>
    void SaveEnum(IDTag tag, E value, EnumSerialiser<E> const& serialiser)
    {
        auto const number = static_cast<std::int32_t>(value);
        SaveEnumValues(tag, PropType::Enum, serialiser.set, {&number, 1});
    }

    template <class E>
    void SaveEnums(IDTag tag, std::vector<E> const& values, EnumSerialiser<E> const& serialiser)
    {
        std::vector<std::int32_t> numbers;
        for (E const value : values)
            numbers.push_back(static_cast<std::int32_t>(value));
        SaveEnumValues(tag, ArrayOf(PropType::Enum), serialiser.set, numbers);
    }

    /// Objects that the saved one owns; each may be null. Ownership must not form a cycle.
    void SaveObject(IDTag tag, Serialisable const* object, HeldBy holder = HeldBy::Table);
    void SaveObjects(IDTag tag, std::span<Serialisable const* const> objects, HeldBy holder = HeldBy::Table);

    /// An object that the saved one does not own. Such links may form cycles.
    void SaveReference(IDTag tag, Serialisable const* object);

    /// A value with fields of its own but no identity.
    void SaveClass(IDTag tag, ClassUID uid, unsigned short version, Body const& body);

    /// One nested class per element, written by body(OutSerialiser&, element).
    template <class Range, class ElementBody>
    void SaveClassArray(IDTag tag, ClassUID uid, unsigned short version, Range const& elements, ElementBody body)
    {
        auto const start = m_bytes.size();
        auto const field = BeginClassField(tag, ArrayOf(PropType::Class), uid, version);
        for (auto const& element : elements)
            SaveNested([&](OutSerialiser& nested) { body(nested, element); });
        EndBlock(field);
        if (!IsFullSave())
            m_bytes.Shrink(start);
    }

private:
    friend class ObjectTableWriter;

    OutSerialiser(ObjectTableWriter& table, RecordBytes& bytes, int depth)
        : m_table(table), m_bytes(bytes), m_depth(depth)
    {}

    // A field of a plain value is the commonest of all, so its way stays inline.
    void SaveTypeI(IDTag tag, PropType type, void const* value, std::size_t size)
    {
        auto* const room = BeginTypeI(tag, type, size);
        if (size != 0)
            std::memcpy(room, value, size);
    }
    /// The field's head, and room for its value.
    std::uint8_t* BeginTypeI(IDTag tag, PropType type, std::size_t size)
    {
        NoteTag(tag);
        auto const count = static_cast<std::uint32_t>(size);
        if (count != size)
            ThrowTooLarge();
        auto* const room = m_bytes.Extend(sizeof tag + sizeof type + sizeof count + size);
        std::memcpy(room, &tag, sizeof tag);
        std::memcpy(room + sizeof tag, &type, sizeof type);
        std::memcpy(room + sizeof tag + sizeof type, &count, sizeof count);
        return room + sizeof tag + sizeof type + sizeof count;
    }
    [[noreturn]] static void ThrowTooLarge();
    void SaveEnumValues(IDTag tag, PropType type, IDTag set, std::span<std::int32_t const> values)
    {
        auto const field = BeginField(tag, type);
        Append(&set, sizeof set);
        Append(values.data(), values.size_bytes());
        EndBlock(field);
    }
    void SaveNested(Body const& body);
    std::size_t BeginField(IDTag tag, PropType type)
    {
        NoteTag(tag);
        std::uint32_t const count = 0; // EndBlock writes it
        auto* const room = m_bytes.Extend(sizeof tag + sizeof type + sizeof count);
        std::memcpy(room, &tag, sizeof tag);
        std::memcpy(room + sizeof tag, &type, sizeof type);
        std::memcpy(room + sizeof tag + sizeof type, &count, sizeof count);
        return m_bytes.size();
    }
    /// Throws for a tag that this object or class has written already.
    void NoteTag(IDTag tag)
    {
        // The reader would only ever find the first, so a clash between a class and its base must not pass unnoticed.
        auto const bit = std::uint64_t{1} << ((static_cast<std::uint32_t>(tag) * 0x9E3779B9u) >> 26);
        if (m_tagBits & bit)
            CheckRepeated(tag);
        m_tagBits |= bit;
        if (m_tagCount < m_firstTags.size())
            m_firstTags[m_tagCount] = tag;
        else
            m_moreTags.push_back(tag);
        ++m_tagCount;
    }
    /// For a tag that shares its bit with one written before.
    void CheckRepeated(IDTag tag) const;
    std::size_t BeginClassField(IDTag tag, PropType type, ClassUID uid, unsigned short version)
    {
        auto const field = BeginField(tag, type);
        Append(&uid, sizeof uid);
        Append(&version, sizeof version);
        return field;
    }
    // Every field passes through these, so they stay inline.
    /// A block is bytes preceded by their count.
    std::size_t BeginBlock()
    {
        m_bytes.Extend(sizeof(std::uint32_t)); // EndBlock writes the count
        return m_bytes.size();
    }
    void EndBlock(std::size_t block)
    {
        auto const size = static_cast<std::uint32_t>(m_bytes.size() - block);
        if (size != m_bytes.size() - block)
            ThrowTooLarge();
        std::memcpy(m_bytes.data() + block - sizeof size, &size, sizeof size);
    }
    void Append(void const* data, std::size_t size)
    {
        auto* const room = m_bytes.Extend(size);
        if (size != 0)
            std::memcpy(room, data, size);
    }

    ObjectTableWriter& m_table;
    RecordBytes& m_bytes;
    int m_depth;
    /// A bit for each tag written so far, by a hash of the tag: only a tag whose bit is taken is looked for.
    std::uint64_t m_tagBits = 0;
    /// The tags written so far: most objects have few, and they come in great numbers.
    std::array<IDTag, 16> m_firstTags{};
    std::size_t m_tagCount = 0;
    std::vector<IDTag> m_moreTags;
};

} // namespace Kernel
