#pragma once

#include "platform/kernel/Archive.h"
#include "platform/kernel/InSerialiser.h"
#include "platform/kernel/OutSerialiser.h"

#include <map>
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

/// For each object, the positions of those that it owns.
using OwnershipGraph = std::vector<std::vector<std::uint32_t>>;

template <class T>
void AppendValue(Bytes& bytes, T value)
{
    bytes.resize(bytes.size() + sizeof value);
    std::memcpy(bytes.data() + bytes.size() - sizeof value, &value, sizeof value);
}

std::uint32_t ToStoredCount(std::size_t count);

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
    bool IsOwnedByRoot(Serialisable const& object);
    Bytes MakeRecord(Serialisable const& object);

    SaveMode m_mode;
    std::unordered_map<Serialisable const*, std::uint32_t> m_existing;
    std::vector<Serialisable const*> m_objects;
    // Save may hand over objects that it made on the spot. The root is not here, because it need not be counted.
    std::vector<Counted<Serialisable const>> m_keptAlive;
    std::unordered_map<Serialisable const*, std::uint32_t> m_positions;
    std::map<Bytes, std::uint32_t> m_positionsByValue;
    OwnershipGraph m_owned;
    /// Found when first needed, by a second writer that follows no references.
    std::optional<std::unordered_map<Serialisable const*, std::uint32_t>> m_ownedByRoot;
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
    void LimitRepetition(std::vector<std::uint32_t> const& ownedFirst) const;

    FileStore m_store;
    std::span<Counted<Serialisable> const> m_existing;
    std::unordered_set<Serialisable const*> m_named; ///< Those of the existing objects that the stream names.
    std::vector<Record> m_records;
    OwnershipGraph m_owned;
    std::set<std::pair<std::uint32_t, std::uint32_t>> m_takenSlots; ///< By owner; only those of commands.
    std::uint32_t m_current = 0;
};

} // namespace Kernel
