#pragma once

#include "platform/kernel/Archive.h"
#include "platform/kernel/InSerialiser.h"
#include "platform/kernel/OutSerialiser.h"

#include <array>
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

/// Throws OutSerialiser::SaveException for a count that a stream cannot hold.
std::uint32_t ToStoredCount(std::size_t count);

/// For each object, the positions of those that it owns: all in one array, since most objects own few or none.
class OwnershipGraph
{
public:
    std::size_t GetSize() const { return m_starts.size(); }
    /// The next object, which owns nothing yet.
    void AddObject() { m_starts.push_back(ToStoredCount(m_positions.size())); }
    /// Another object that the last one owns.
    void AddOwned(std::uint32_t position) { m_positions.push_back(position); }
    std::span<std::uint32_t const> operator[](std::size_t object) const
    {
        std::size_t const end = object + 1 < m_starts.size() ? m_starts[object + 1] : m_positions.size();
        return std::span(m_positions).subspan(m_starts[object], end - m_starts[object]);
    }
    std::span<std::uint32_t const> GetAllOwned() const { return m_positions; }
    void Clear()
    {
        m_starts.clear();
        m_positions.clear();
    }

private:
    std::vector<std::uint32_t> m_starts;
    std::vector<std::uint32_t> m_positions;
};

template <class T>
void AppendValue(Bytes& bytes, T value)
{
    bytes.resize(bytes.size() + sizeof value);
    std::memcpy(bytes.data() + bytes.size() - sizeof value, &value, sizeof value);
}

/// What a writer keeps of who owns what, a byte or so an object: each object's first owner is the record that added
/// it, so that only how many each record added is kept, and every other ownership apart.
class WrittenOwnership
{
public:
    /// The next record, which has added nothing yet.
    void AddRecord() { m_added.push_back(0); }
    /// The last record added the next new object, which it owns.
    void AddNew();
    /// The last record added the next new object, at the given position, but only refers to it.
    void AddUnowned(std::uint32_t position);
    /// The last record owns an object that was already in the table.
    void AddOther(std::uint32_t position);
    /// False when objects own each other, or are nested more deeply than MaxNestingDepth.
    bool IsSound() const;
    void Clear();

private:
    static constexpr std::uint8_t Many = 255; ///< A record that added this many or more is in m_manyAdded.

    std::vector<std::uint8_t> m_added;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_manyAdded; ///< In order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_others;    ///< Owner and owned, by owner.
    std::vector<std::uint32_t> m_unowned; ///< New objects that their record only refers to, in order.
    bool m_anyBackward = false; ///< Whether a record owns one that does not come after it, which a cycle needs.
};

/// Positions by a 64-bit hash of their key, in one array of eight-byte slots: the hash tables of the standard library
/// would allocate a node for each of the many objects of a stream, and a table that grows with the document should
/// stay small enough for the caches. A slot keeps the hash's upper half, which also places it, so a match is a
/// candidate that the caller confirms against the key of the position. A hash may have several positions.
class PositionTable
{
public:
    static std::uint64_t HashOf(void const* object)
    {
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object)) * 0x9E3779B97F4A7C15u;
    }

    /// The first position under the hash for which `accept` returns true.
    template <class Accept>
    std::optional<std::uint32_t> Find(std::uint64_t hash, Accept accept) const
    {
        if (m_slots.empty())
            return std::nullopt;
        auto const upper = UpperOf(hash);
        for (auto index = IndexOf(upper);; index = (index + 1) & (m_slots.size() - 1)) {
            auto const& slot = m_slots[index];
            if (slot.positionPlusOne == 0)
                return std::nullopt;
            if (slot.upper == upper && accept(slot.positionPlusOne - 1))
                return slot.positionPlusOne - 1;
        }
    }
    /// For a hash that Find will be given soon.
    void Prefetch(std::uint64_t hash) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[IndexOf(UpperOf(hash))]);
    }

    void Add(std::uint64_t hash, std::uint32_t position);
    /// Keeps the memory.
    void Clear();

private:
    struct Slot
    {
        std::uint32_t upper = 0;
        std::uint32_t positionPlusOne = 0; ///< 0 for a free slot.
    };

    static std::uint32_t UpperOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }
    std::size_t IndexOf(std::uint32_t upper) const { return upper >> m_shift; }
    void Place(Slot slot);

    std::vector<Slot> m_slots; ///< A power of two of them, at most 2^32, and at most three quarters taken.
    std::size_t m_count = 0;
    int m_shift = 32;
};

/// A hash of a stream under a key that this process draws at random, so that no one who writes a file can make
/// streams that share one. Never zero.
CORVANE_API std::uint64_t HashStream(ByteSpan bytes);

/// Positions of objects shared by value, by the whole hash of their streams: a slot of a PositionTable keeps only half
/// of it, and a candidate that the other half tells apart need not be saved again to be compared.
class ValueTable
{
public:
    /// The first position added under the hash that `isEqual` confirms.
    template <class IsEqual>
    std::optional<std::uint32_t> Find(std::uint64_t hash, IsEqual isEqual) const
    {
        auto const found = m_byHash.Find(hash, [&](std::uint32_t value) {
            auto const& entry = m_values[value];
            return entry.lowerHash == static_cast<std::uint32_t>(hash) && isEqual(entry.position);
        });
        return found ? std::optional(m_values[*found].position) : std::nullopt;
    }
    void Add(std::uint64_t hash, std::uint32_t position);
    /// Keeps the memory.
    void Clear();

private:
    struct Entry
    {
        std::uint32_t position = 0;
        std::uint32_t lowerHash = 0;
    };

    PositionTable m_byHash; ///< Of indices into m_values.
    std::vector<Entry> m_values;
};

/// Objects by position, those that no one else may hold held for as long as the table: a Save may hand over objects
/// that it made on the spot, and an address must not come back as another object while the table is keyed by it.
/// The root, and what the objects of the table hold themselves, live as long anyway: counting them would cost two
/// misses an object for nothing.
class HeldObjects
{
public:
    HeldObjects() = default;
    HeldObjects(HeldObjects&& other) noexcept : m_objects(std::move(other.m_objects)) { other.m_objects.clear(); }
    HeldObjects& operator=(HeldObjects&&) = delete;
    ~HeldObjects() { Clear(); }

    std::size_t GetSize() const { return m_objects.size(); }
    bool IsEmpty() const { return m_objects.empty(); }
    Serialisable const* operator[](std::size_t position) const { return ObjectOf(m_objects[position]); }
    Serialisable const* GetFirst() const { return ObjectOf(m_objects.front()); }
    /// HeldBy::Saver for the root, or for an object that one already in the table holds.
    void Add(Serialisable const& object, HeldBy holder);
    void Clear();

private:
    /// Objects are aligned, which leaves the lowest bit to mark those that the table counts.
    static constexpr std::uintptr_t CountedBit = 1;
    static_assert(alignof(Serialisable) > CountedBit);

    static Serialisable const* ObjectOf(std::uintptr_t entry)
    {
        return reinterpret_cast<Serialisable const*>(entry & ~CountedBit);
    }

    std::vector<std::uintptr_t> m_objects;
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
    std::uint32_t AddOwned(Serialisable const* object, HeldBy holder);
    /// The same for a run of objects, such as a node's children.
    void AddOwned(std::span<Serialisable const* const> objects, std::vector<std::uint32_t>& slots, HeldBy holder);
    /// The position plus 1. It is 0 for null, and for an object that nothing in the stream owns: one that only the undo
    /// history keeps alive must not end up in a saved document.
    std::uint32_t AddReferenced(Serialisable const* object);

private:
    /// Objects and where the table holds them.
    struct Index
    {
        PositionTable positions;
        HeldObjects objects;

        std::optional<std::uint32_t> Find(Serialisable const& object) const
        {
            return positions.Find(PositionTable::HashOf(&object),
                                  [&](std::uint32_t position) { return objects[position] == &object; });
        }
    };

    /// The object's position; a new one is queued for writing.
    std::uint32_t Add(Serialisable const& object, HeldBy holder);
    /// Objects shared by value are found by their stream alone, not by identity, so the table holds no place for each.
    std::uint32_t AddValue(Serialisable const& object, HeldBy holder);
    /// Whether an earlier Add took the object, or for one shared by value, its equal.
    bool IsAdded(Serialisable const& object);
    /// The first object of the table shared by value whose stream, made alone, is the given one; or nothing.
    std::optional<std::uint32_t> FindEqualValue(std::uint64_t hash, ByteSpan saved);
    /// The stream that the object would make alone, in the given memory.
    ByteSpan SaveValue(Serialisable const& object, Bytes& bytes);
    bool IsOwnedByRoot(Serialisable const& object);
    auto IsExisting(Serialisable const& object) const
    {
        return [this, &object](std::uint32_t position) { return m_existingObjects[position].Get() == &object; };
    }
    void MakeRecord(Serialisable const& object);
    void Reset();

    SaveMode m_mode;
    std::span<Counted<Serialisable> const> m_existingObjects;
    PositionTable m_existing;
    Index m_index;
    /// Objects shared by value that are equal to one before them, held for the same reason as the others.
    std::vector<Counted<Serialisable const>> m_equalValues;
    /// Objects shared by value, by a hash of their streams; equal hashes are told apart by saving again.
    ValueTable m_positionsByValue;
    /// The last objects shared by value that were added, by address: a value in use is shared by many owners, and
    /// saving it again to find it would cost more than its record.
    std::array<std::pair<Serialisable const*, std::uint32_t>, 64> m_recentValues{};
    bool m_anyRecentValues = false;
    WrittenOwnership m_ownership;
    std::vector<std::uint32_t> m_recordOwned; ///< The positions of those that the record being made owns.
    /// Found when first needed, by a second writer that follows no references.
    std::unique_ptr<Index> m_ownedByRoot;
    ValueTable m_ownedByRootValues;
    RecordBytes m_record; ///< The one being made, in memory that each record reuses.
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
