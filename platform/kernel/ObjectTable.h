#pragma once

#include "platform/kernel/Archive.h"
#include "platform/kernel/InSerialiser.h"
#include "platform/kernel/OutSerialiser.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

/// The inside of an archive. It is a flat table of objects that name each other by position, so that neither saving
/// nor loading recurses from object to object.
namespace Kernel {

inline constexpr IDTag StreamSignature = "Crvn"_tag;
inline constexpr std::uint16_t StreamVersion = 1;

enum class RecordKind : std::uint8_t
{
    End,
    Object,
    Existing,
};

/// For each object, the positions of those that it owns: all in one array, since most objects own few or none.
class OwnershipGraph
{
public:
    std::size_t GetSize() const { return m_starts.size(); }
    /// The next object, which owns nothing yet.
    void AddObject() { m_starts.push_back(m_positions.size()); }
    /// Another object that the last one owns.
    void AddOwned(std::uint32_t position) { m_positions.push_back(position); }
    std::span<std::uint32_t const> operator[](std::size_t object) const
    {
        auto const end = object + 1 < m_starts.size() ? m_starts[object + 1] : m_positions.size();
        return std::span(m_positions).subspan(m_starts[object], end - m_starts[object]);
    }
    std::span<std::uint32_t const> GetAllOwned() const { return m_positions; }
    void Clear()
    {
        m_starts.clear();
        m_positions.clear();
    }

private:
    std::vector<std::size_t> m_starts;
    std::vector<std::uint32_t> m_positions;
};

template <class T>
void AppendValue(Bytes& bytes, T value)
{
    bytes.resize(bytes.size() + sizeof value);
    std::memcpy(bytes.data() + bytes.size() - sizeof value, &value, sizeof value);
}

std::uint32_t ToStoredCount(std::size_t count);

/// Positions by a key that is never zero, all in one array: the hash tables of the standard library would allocate a
/// node for each of the many objects of a stream. A key may have several positions.
class PositionTable
{
public:
    template <class T>
    static std::uint64_t KeyOf(T const* object)
    {
        return reinterpret_cast<std::uintptr_t>(object);
    }

    /// The first position under the key for which `accept` returns true.
    template <class Accept>
    std::optional<std::uint32_t> Find(std::uint64_t key, Accept accept) const
    {
        if (m_slots.empty())
            return std::nullopt;
        for (auto index = IndexOf(key);; index = (index + 1) & (m_slots.size() - 1)) {
            auto const& slot = m_slots[index];
            if (slot.key == 0)
                return std::nullopt;
            if (slot.key == key && accept(slot.position))
                return slot.position;
        }
    }
    std::optional<std::uint32_t> Find(std::uint64_t key) const
    {
        return Find(key, [](std::uint32_t) { return true; });
    }
    bool Contains(std::uint64_t key) const { return Find(key).has_value(); }

    void Add(std::uint64_t key, std::uint32_t position);
    void Clear();

private:
    struct Slot
    {
        std::uint64_t key = 0;
        std::uint32_t position = 0;
    };

    std::size_t IndexOf(std::uint64_t key) const { return (key * 0x9E3779B97F4A7C15u) >> m_shift; }

    std::vector<Slot> m_slots; ///< A power of two of them, at most three quarters taken.
    std::size_t m_count = 0;
    int m_shift = 64;
};

/// For a writer that is only to find the objects.
class DiscardingStream : public OutStream
{
public:
    std::size_t Write(ByteSpan bytes) override { return bytes.size(); }
};

class ObjectTableWriter
{
public:
    explicit ObjectTableWriter(SaveOptions const& options);

    void Write(Serialisable const& root, OutStream& stream);
    ObjectList GetObjects() const;

    bool IsFullSave() const { return m_mode == SaveMode::Full; }
    /// Notes that the object being written owns this one. Returns its slot among those, from 1; 0 for null.
    std::uint32_t AddOwned(Serialisable const* object);
    /// The position plus 1. It is 0 for null, and for an object that nothing in the stream owns: one that only the undo
    /// history keeps alive must not end up in a saved document.
    std::uint32_t AddReferenced(Serialisable const* object);

private:
    /// The object's position; a new one is queued for writing.
    std::uint32_t Add(Serialisable const& object);
    /// The first object of the table shared by value whose stream, made alone, is the given one; or nothing.
    std::optional<std::uint32_t> FindEqualValue(ByteSpan saved);
    /// The stream that the object would make alone, in the given memory.
    ByteSpan SaveValue(Serialisable const& object, Bytes& bytes);
    bool IsOwnedByRoot(Serialisable const& object);
    void MakeRecord(Serialisable const& object);

    SaveMode m_mode;
    PositionTable m_existing;
    std::vector<Serialisable const*> m_objects;
    // Save may hand over objects that it made on the spot. The root is not here, because it need not be counted.
    std::vector<Counted<Serialisable const>> m_keptAlive;
    PositionTable m_positions;
    /// Objects shared by value, by a hash of their streams; equal hashes are told apart by saving again.
    PositionTable m_positionsByValue;
    OwnershipGraph m_owned;
    /// Found when first needed, by a second writer that follows no references.
    std::optional<PositionTable> m_ownedByRoot;
    Bytes m_record; ///< The one being made, in memory that each record reuses.
    /// For the streams of objects shared by value, made anew for each of them and kept for the memory.
    std::unique_ptr<ObjectTableWriter> m_valueWriter;
    Bytes m_value;
    Bytes m_otherValue;
};

class ObjectTableReader
{
public:
    ObjectTableReader(Bytes bytes, std::span<Counted<Serialisable> const> existing);

    ObjectList Read();

    Counted<Serialisable> GetOwned(std::uint32_t slot);
    Counted<Serialisable> GetReferenced(std::uint32_t number) const;
    bool IsExisting(Serialisable const* object) const { return m_named.contains(object); }
    FileStore& GetFileStore() { return m_store; }

private:
    struct Record
    {
        Counted<Serialisable> object;
        unsigned short version = 0;
        ByteSpan fields;
    };

    void ReadRecord(ByteReader& reader);
    /// As the registry would, without its lock for each record.
    ClassProperties const* FindClass(ClassUID uid);
    void LimitRepetition(std::vector<std::uint32_t> const& ownedFirst) const;
    std::vector<int> CountCommandLevels(std::vector<std::uint32_t> const& ownedFirst) const;

    FileStore m_store;
    std::span<Counted<Serialisable> const> m_existing;
    std::unordered_set<Serialisable const*> m_named; ///< Those of the existing objects that the stream names.
    std::vector<Record> m_records;
    OwnershipGraph m_owned;
    std::set<std::pair<std::uint32_t, std::uint32_t>> m_takenSlots; ///< By owner; only those of commands.
    std::unordered_map<ClassUID, ClassProperties const*> m_classes;
    std::uint32_t m_current = 0;
};

} // namespace Kernel
