#pragma once

#include "platform/kernel/ByteReader.h"
#include "platform/kernel/PropType.h"
#include "platform/kernel/Serialisable.h"

#include <array>
#include <cstdint>

namespace Kernel {

class ObjectTableReader;

/// The bytes of the stream being loaded. An object that keeps a copy of the store may go on using what LoadBytes
/// gave it, and so put off decoding.
class FileStore
{
public:
    explicit FileStore(Bytes bytes) : m_bytes(std::make_shared<Bytes const>(std::move(bytes))) {}

    ByteSpan GetBytes() const { return *m_bytes; }

private:
    std::shared_ptr<Bytes const> m_bytes;
};

class InSerialiser;

/// The elements of an array of nested classes, each read as it is reached: an element is a span of the stored bytes
/// until then, however many a stream holds.
class CORVANE_API ClassList
{
public:
    class Iterator
    {
    public:
        InSerialiser operator*() const;
        Iterator& operator++()
        {
            ++m_element;
            return *this;
        }
        bool operator==(Iterator const&) const = default;

    private:
        friend class ClassList;
        Iterator(ClassList const* list, std::size_t element) : m_list(list), m_element(element) {}

        ClassList const* m_list;
        std::size_t m_element;
    };

    ClassList() = default;

    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, m_elements.size()}; }
    std::size_t size() const { return m_elements.size(); }
    bool empty() const { return m_elements.empty(); }

private:
    friend class InSerialiser;

    ObjectTableReader* m_table = nullptr;
    std::vector<ByteSpan> m_elements;
    int m_depth = 0;
};

/// Reads the tagged fields of one object or nested class, in any order. Where a tag is absent the value is left alone
/// and the result is false or empty; a malformed field throws LoadException.
class CORVANE_API InSerialiser
{
public:
    template <class T>
    bool LoadType(IDTag tag, T& value) const
    {
        auto field = FindField(tag, PropTypeOf<T>());
        if (field)
            value = field->template Read<T>();
        return field.has_value();
    }
    bool LoadType(IDTag tag, String& value) const;

    /// Replaces the content of a vector, deque or string.
    template <class Container>
    bool LoadTypes(IDTag tag, Container& values) const
    {
        using T = typename Container::value_type;
        auto field = FindField(tag, ArrayOf(PropTypeOf<T>()));
        if (!field)
            return false;
        values.clear();
        if constexpr (!std::is_same_v<T, bool> && requires { values.data(); }) {
            // In one copy: a long text is millions of them. The bytes are there, so the count is bounded by them.
            if (field->GetRemaining() % sizeof(T) != 0)
                throw LoadException("The stream is truncated");
            values.resize(field->GetRemaining() / sizeof(T));
            if (!values.empty())
                std::memcpy(values.data(), field->Take(field->GetRemaining()).data(), values.size() * sizeof(T));
        } else {
            while (!field->AtEnd())
                values.push_back(field->template Read<T>());
        }
        return true;
    }
    bool LoadTypes(IDTag tag, std::vector<String>& values) const;

    /// An array of bytes where it lies in the FileStore.
    std::optional<ByteSpan> LoadBytes(IDTag tag) const;
    /// The bytes of an array of values where they lie, for a long array that is read in place rather than copied.
    template <class T>
    std::optional<ByteSpan> LoadTypesInPlace(IDTag tag) const
    {
        auto field = FindField(tag, ArrayOf(PropTypeOf<T>()));
        if (!field)
            return std::nullopt;
        if (field->GetRemaining() % sizeof(T) != 0)
            throw LoadException("The stream is truncated");
        return field->Take(field->GetRemaining());
    }

    /// A value beyond those that the serialiser knows throws FutureVersionException.
    template <class E>
    bool LoadEnum(IDTag tag, E& value, EnumSerialiser<E> const& serialiser) const
    {
        auto field = FindEnumField(tag, PropType::Enum, serialiser.set);
        if (field)
            value = ReadEnum(*field, serialiser);
        return field.has_value();
    }

    template <class E>
    bool LoadEnums(IDTag tag, std::vector<E>& values, EnumSerialiser<E> const& serialiser) const
    {
        auto field = FindEnumField(tag, ArrayOf(PropType::Enum), serialiser.set);
        if (!field)
            return false;
        values.clear();
        while (!field->AtEnd())
            values.push_back(ReadEnum(*field, serialiser));
        return true;
    }

    /// Owned objects, which are fully loaded; each may be null.
    bool LoadObject(IDTag tag, Counted<Serialisable>& object) const;
    bool LoadObjects(IDTag tag, std::vector<Counted<Serialisable>>& objects) const;

    /// An object that is not owned. It exists but may not be loaded yet, and goes away unless something owns it.
    bool LoadReference(IDTag tag, Counted<Serialisable>& object) const;

    /// True for an object that was in use before this stream was read. Load must not alter or adopt it.
    bool IsExisting(Serialisable const* object) const;

    /// Empty also when the stored class is another; one newer than `version` throws FutureVersionException.
    std::optional<InSerialiser> LoadClass(IDTag tag, ClassUID uid, unsigned short version = 1) const;
    /// More elements than `most` throw LoadException.
    std::optional<ClassList> LoadClasses(IDTag tag, ClassUID uid, unsigned short version = 1,
                                         std::size_t most = SIZE_MAX) const;

    FileStore& GetFileStore() const;

private:
    friend class ClassList;
    friend class ObjectTableReader;

    InSerialiser(ObjectTableReader& table, ByteSpan fields, int depth);

    std::optional<ByteReader> FindField(IDTag tag, PropType type) const;
    std::optional<ByteReader> FindEnumField(IDTag tag, PropType type, IDTag set) const;
    std::optional<ByteReader> FindClassField(IDTag tag, PropType type, ClassUID uid, unsigned short version) const;

    template <class E>
    static E ReadEnum(ByteReader& field, EnumSerialiser<E> const& serialiser)
    {
        auto const value = field.Read<std::int32_t>();
        if (value < static_cast<std::int32_t>(serialiser.first) || value > static_cast<std::int32_t>(serialiser.last))
            throw FutureVersionException("Unknown value of the enumeration " + ToString(serialiser.set));
        return static_cast<E>(value);
    }

    /// One field as it lies among the others.
    struct StoredField
    {
        IDTag tag;
        PropType type;
        ByteSpan content;
        std::size_t end; ///< Where the next one starts.
    };
    StoredField ReadFieldAt(std::size_t offset) const;
    std::optional<ByteReader> TakeField(StoredField const& field, IDTag tag, PropType type) const;
    /// Notes where the first field of the tag lies, unless one before it has the tag. False when there is no room.
    bool Note(IDTag tag, std::size_t offset) const;
    std::optional<std::size_t> FindNoted(IDTag tag) const;

    ObjectTableReader* m_table;
    ByteSpan m_fields;
    int m_depth;
    // Objects read their fields in an order of their own, and look for many that are absent, so the fields read past
    // are noted by tag: a record of n fields costs n, not the square of n. The first of the fields that share a tag
    // wins, and a field that does not hold together throws only when a look-up reaches it, as when every look-up
    // read from the start.
    static constexpr std::size_t NoteSlots = 64;
    static constexpr std::size_t MostNoted = NoteSlots / 4 * 3;
    mutable std::size_t m_known = 0; ///< The fields before it are noted.
    mutable std::size_t m_noted = 0;
    mutable std::array<std::uint32_t, NoteSlots> m_notes{}; ///< The offset of a field plus one, or 0.
};

} // namespace Kernel
