#include "platform/kernel/ObjectTable.h"

#include <bit>

namespace Kernel {
namespace {

/// Along how many chains of owners an object that runs for each of them may be reached.
constexpr std::size_t MaxRepetitions = 16;

/// Owned objects before their owners. Nothing when ownership forms a cycle, which would leak, or is nested too deeply.
std::optional<std::vector<std::uint32_t>> OrderByOwnership(OwnershipGraph const& owned)
{
    std::vector<std::uint32_t> owners(owned.GetSize());
    for (auto const position : owned.GetAllOwned())
        ++owners[position];

    std::vector<std::uint32_t> order;
    order.reserve(owned.GetSize());
    for (std::uint32_t position = 0; position < owned.GetSize(); ++position) {
        if (owners[position] == 0)
            order.push_back(position);
    }
    std::vector<int> depths(owned.GetSize());
    for (std::size_t next = 0; next < order.size(); ++next) {
        auto const owner = order[next];
        if (depths[owner] > MaxNestingDepth)
            return std::nullopt;
        for (auto const position : owned[owner]) {
            depths[position] = std::max(depths[position], depths[owner] + 1);
            if (--owners[position] == 0)
                order.push_back(position);
        }
    }
    if (order.size() != owned.GetSize())
        return std::nullopt;
    std::ranges::reverse(order);
    return order;
}

void WriteAll(OutStream& stream, ByteSpan bytes)
{
    if (stream.Write(bytes) != bytes.size())
        throw OutSerialiser::SaveException("The stream did not take every byte");
}

/// Gathers a stream in memory that it keeps.
class AppendingStream : public OutStream
{
public:
    explicit AppendingStream(Bytes& bytes) : m_bytes(bytes) {}

    std::size_t Write(ByteSpan bytes) override
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return bytes.size();
    }

private:
    Bytes& m_bytes;
};

/// Never zero, which marks a free slot of a PositionTable.
std::uint64_t HashBytes(ByteSpan bytes)
{
    return std::hash<std::string_view>()({reinterpret_cast<char const*>(bytes.data()), bytes.size()}) | 1;
}

ClassProperties const& GetClass(Serialisable const& object)
{
    auto const* const properties = object.GetObjectClassProperties();
    if (!properties)
        throw OutSerialiser::SaveException("An object of an unregistered class cannot be saved");
    return *properties;
}

} // namespace

std::uint32_t ToStoredCount(std::size_t count)
{
    if (count > std::numeric_limits<std::uint32_t>::max())
        throw OutSerialiser::SaveException("An object is too large to be saved");
    return static_cast<std::uint32_t>(count);
}

void PositionTable::Add(std::uint64_t key, std::uint32_t position)
{
    if (4 * (m_count + 1) > 3 * m_slots.size()) {
        auto const old = std::exchange(m_slots, std::vector<Slot>(std::max<std::size_t>(16, 2 * m_slots.size())));
        m_shift = 64 - std::countr_zero(m_slots.size());
        m_count = 0;
        for (auto const& slot : old) {
            if (slot.key != 0)
                Add(slot.key, slot.position);
        }
    }
    auto index = IndexOf(key);
    while (m_slots[index].key != 0)
        index = (index + 1) & (m_slots.size() - 1);
    m_slots[index] = {key, position};
    ++m_count;
}

void PositionTable::Clear()
{
    std::ranges::fill(m_slots, Slot());
    m_count = 0;
}

ObjectTableWriter::ObjectTableWriter(SaveOptions const& options) : m_mode(options.mode)
{
    for (std::uint32_t position = 0; position < options.existing.size(); ++position)
        m_existing.Add(PositionTable::KeyOf(options.existing[position].Get()), position);
}

void ObjectTableWriter::Write(Serialisable const& root, OutStream& stream)
{
    Bytes header;
    AppendValue(header, StreamSignature);
    AppendValue(header, StreamVersion);
    WriteAll(stream, header);

    m_objects.push_back(&root);
    m_positions.Add(PositionTable::KeyOf(&root), 0);
    while (m_owned.GetSize() < m_objects.size()) {
        m_owned.AddObject();
        MakeRecord(*m_objects[m_owned.GetSize() - 1]);
        WriteAll(stream, m_record);
    }
    // A table in which nothing is owned, as most values make, cannot hold a cycle.
    if (!m_owned.GetAllOwned().empty() && !OrderByOwnership(m_owned))
        throw OutSerialiser::SaveException("Objects own each other or are nested more deeply than MaxNestingDepth (" +
                                           std::to_string(MaxNestingDepth) + ") to be saved");
    WriteAll(stream, Bytes{static_cast<std::uint8_t>(RecordKind::End)});
}

ObjectList ObjectTableWriter::GetObjects() const
{
    ObjectList objects;
    for (auto const* object : m_objects)
        objects.emplace_back(const_cast<Serialisable*>(object));
    return objects;
}

std::uint32_t ObjectTableWriter::Add(Serialisable const& object)
{
    if (auto const known = m_positions.Find(PositionTable::KeyOf(&object)))
        return *known;

    auto const next = ToStoredCount(m_objects.size());
    auto position = next;
    if (GetClass(object).IsSharedByValue()) {
        auto const saved = SaveValue(object, m_value);
        if (auto const equal = FindEqualValue(saved))
            position = *equal;
        else
            m_positionsByValue.Add(HashBytes(saved), next);
    }
    if (position == next)
        m_objects.push_back(&object);
    m_keptAlive.emplace_back(&object);
    m_positions.Add(PositionTable::KeyOf(&object), position);
    return position;
}

std::optional<std::uint32_t> ObjectTableWriter::FindEqualValue(ByteSpan saved)
{
    return m_positionsByValue.Find(HashBytes(saved), [&](std::uint32_t candidate) {
        return std::ranges::equal(SaveValue(*m_objects[candidate], m_otherValue), saved);
    });
}

ByteSpan ObjectTableWriter::SaveValue(Serialisable const& object, Bytes& bytes)
{
    if (!m_valueWriter)
        m_valueWriter = std::make_unique<ObjectTableWriter>(SaveOptions());
    auto& writer = *m_valueWriter;
    writer.m_objects.clear();
    writer.m_keptAlive.clear();
    writer.m_positions.Clear();
    writer.m_positionsByValue.Clear();
    writer.m_owned.Clear();
    writer.m_ownedByRoot.reset();
    bytes.clear();
    AppendingStream stream(bytes);
    writer.Write(object, stream);
    return bytes;
}

std::uint32_t ObjectTableWriter::AddOwned(Serialisable const* object)
{
    if (!object)
        return 0;
    m_owned.AddOwned(Add(*object));
    return ToStoredCount(m_owned[m_owned.GetSize() - 1].size());
}

std::uint32_t ObjectTableWriter::AddReferenced(Serialisable const* object)
{
    auto const key = PositionTable::KeyOf(object);
    if (!object || !(m_positions.Contains(key) || m_existing.Contains(key) || IsOwnedByRoot(*object)))
        return 0;
    return Add(*object) + 1;
}

bool ObjectTableWriter::IsOwnedByRoot(Serialisable const& object)
{
    if (!m_ownedByRoot) {
        ObjectTableWriter survey({.mode = SaveMode::Partial});
        survey.m_existing = m_existing;
        survey.m_ownedByRoot.emplace();
        DiscardingStream unused;
        survey.Write(*m_objects.front(), unused);
        m_ownedByRoot = std::move(survey.m_positions);
    }
    return m_ownedByRoot->Contains(PositionTable::KeyOf(&object));
}

void ObjectTableWriter::MakeRecord(Serialisable const& object)
{
    auto const& properties = GetClass(object);
    auto const existing = m_existing.Find(PositionTable::KeyOf(&object));
    auto& record = m_record;
    record.clear();
    AppendValue(record, existing ? RecordKind::Existing : RecordKind::Object);
    AppendValue(record, properties.GetClassUID());
    if (existing) {
        AppendValue(record, *existing);
        return;
    }

    AppendValue(record, properties.GetVersion());
    OutSerialiser out(*this, record, 0);
    auto const fields = out.BeginBlock();
    object.Save(out);
    out.EndBlock(fields);
    auto const owned = out.BeginBlock();
    auto const positions = m_owned[m_owned.GetSize() - 1];
    out.Append(positions.data(), positions.size_bytes());
    out.EndBlock(owned);
}

ObjectTableReader::ObjectTableReader(Bytes bytes, std::span<Counted<Serialisable> const> existing)
    : m_store(std::move(bytes)), m_existing(existing)
{}

ObjectList ObjectTableReader::Read()
{
    ByteReader reader(m_store.GetBytes());
    if (reader.Read<IDTag>() != StreamSignature)
        throw LoadException("This is not a Corvane stream");
    if (reader.Read<std::uint16_t>() > StreamVersion)
        throw FutureVersionException("The stream was saved by a newer version");
    while (reader.GetRemaining() > sizeof(RecordKind))
        ReadRecord(reader);
    if (reader.Read<RecordKind>() != RecordKind::End)
        throw LoadException("The stream is truncated");
    if (m_records.empty() || IsExisting(m_records.front().object))
        throw LoadException("The stream holds no object");

    if (std::ranges::any_of(m_owned.GetAllOwned(),
                            [&](std::uint32_t position) { return position >= m_records.size(); }))
        throw LoadException("An object owns one that the stream does not hold");
    auto const order = OrderByOwnership(m_owned);
    if (!order)
        throw LoadException("Objects own each other or are nested more deeply than MaxNestingDepth (" +
                            std::to_string(MaxNestingDepth) + ")");
    LimitRepetition(*order);
    auto const levels = CountCommandLevels(*order);

    for (auto const position : *order) {
        m_current = position;
        auto const& [object, version, fields] = m_records[position];
        if (!IsExisting(object) && !object->Load(InSerialiser(*this, fields, 0), m_store, version))
            throw LoadException(String("A stored ") + GetClass(*object).GetName() + " is not valid");
    }

    ObjectList created;
    for (std::size_t position = 0; position < m_records.size(); ++position) {
        auto const& object = m_records[position].object;
        if (IsExisting(object))
            continue;
        if (object->RunsForEachOwner())
            object->SetLevelsRead(levels[position]);
        created.push_back(object);
    }
    return created;
}

std::vector<int> ObjectTableReader::CountCommandLevels(std::vector<std::uint32_t> const& ownedFirst) const
{
    std::vector<int> levels(m_records.size());
    for (auto const position : ownedFirst) {
        int below = 0;
        for (auto const owned : m_owned[position])
            below = std::max(below, levels[owned]);
        levels[position] = below + (m_records[position].object->RunsForEachOwner() ? 1 : 0);
        // A history that opens with deeper ones could not be saved once its steps have built the tree up to its limit.
        if (levels[position] > MaxStoredCommandNesting)
            throw LoadException("Commands are nested more deeply than a stream may hold them: MaxCommandNesting (" +
                                std::to_string(MaxCommandNesting) + ") and MaxBuiltCommandLevels (" +
                                std::to_string(MaxBuiltCommandLevels) + ")");
    }
    return levels;
}

void ObjectTableReader::LimitRepetition(std::vector<std::uint32_t> const& ownedFirst) const
{
    std::vector<std::size_t> chains(m_records.size());
    for (auto owner = ownedFirst.rbegin(); owner != ownedFirst.rend(); ++owner) {
        auto const count = std::clamp<std::size_t>(chains[*owner], 1, MaxRepetitions + 1);
        if (count > MaxRepetitions && m_records[*owner].object->RunsForEachOwner())
            throw LoadException("A command is shared by too many others");
        for (auto const position : m_owned[*owner])
            chains[position] += count;
    }
}

void ObjectTableReader::ReadRecord(ByteReader& reader)
{
    auto const kind = reader.Read<RecordKind>();
    auto const uid = reader.Read<ClassUID>();
    auto& record = m_records.emplace_back();
    m_owned.AddObject();

    if (kind == RecordKind::Existing) {
        auto const position = reader.Read<std::uint32_t>();
        if (position >= m_existing.size() || GetClass(*m_existing[position]).GetClassUID() != uid)
            throw LoadException("The stream refers to an object that the document does not have");
        record.object = m_existing[position];
        m_named.insert(record.object);
        return;
    }
    if (kind != RecordKind::Object)
        throw LoadException("The stream holds an unknown kind of record");

    auto const* const properties = FindClass(uid);
    if (!properties || !(record.object = properties->CreateObject()))
        throw FutureVersionException("The stream holds the unknown class " + ToString(uid));
    record.version = reader.Read<unsigned short>();
    if (record.version > properties->GetVersion())
        throw FutureVersionException(String("A stored ") + properties->GetName() + " is of a newer version");
    record.fields = reader.ReadBlock();
    for (ByteReader positions(reader.ReadBlock()); !positions.AtEnd();)
        m_owned.AddOwned(positions.Read<std::uint32_t>());
}

ClassProperties const* ObjectTableReader::FindClass(ClassUID uid)
{
    auto& found = m_classes[uid];
    if (!found)
        found = ClassProperties::Find(uid);
    return found;
}

Counted<Serialisable> ObjectTableReader::GetOwned(std::uint32_t slot)
{
    auto const owned = m_owned[m_current];
    if (slot > owned.size())
        throw LoadException("A field names an object that its owner does not list");
    if (slot == 0)
        return nullptr;
    auto const& object = m_records[owned[slot - 1]].object;
    // LimitRepetition has counted each slot once.
    if (object->RunsForEachOwner() && !m_takenSlots.emplace(m_current, slot).second)
        throw LoadException("Several fields name the same command");
    return object;
}

Counted<Serialisable> ObjectTableReader::GetReferenced(std::uint32_t number) const
{
    if (number > m_records.size())
        throw LoadException("A field names an object that the stream does not hold");
    return number == 0 ? nullptr : m_records[number - 1].object;
}

} // namespace Kernel
