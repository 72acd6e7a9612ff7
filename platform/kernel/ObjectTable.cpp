#include "platform/kernel/ObjectTable.h"

namespace Kernel {
namespace {

/// Along how many chains of owners an object that runs for each of them may be reached.
constexpr std::size_t MaxRepetitions = 16;

/// Owned objects before their owners. Nothing when ownership forms a cycle, which would leak, or is nested too deeply.
std::optional<std::vector<std::uint32_t>> OrderByOwnership(OwnershipGraph const& owned)
{
    std::vector<std::size_t> owners(owned.size());
    for (auto const& positions : owned) {
        for (auto const position : positions)
            ++owners[position];
    }

    std::vector<std::uint32_t> order;
    for (std::uint32_t position = 0; position < owned.size(); ++position) {
        if (owners[position] == 0)
            order.push_back(position);
    }
    std::vector<int> depths(owned.size());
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
    if (order.size() != owned.size())
        return std::nullopt;
    std::ranges::reverse(order);
    return order;
}

void WriteAll(OutStream& stream, ByteSpan bytes)
{
    if (stream.Write(bytes) != bytes.size())
        throw OutSerialiser::SaveException("The stream did not take every byte");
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

ObjectTableWriter::ObjectTableWriter(SaveOptions const& options) : m_mode(options.mode)
{
    for (std::uint32_t position = 0; position < options.existing.size(); ++position)
        m_existing.emplace(options.existing[position], position);
}

void ObjectTableWriter::Write(Serialisable const& root, OutStream& stream)
{
    Bytes header;
    AppendValue(header, StreamSignature);
    AppendValue(header, StreamVersion);
    WriteAll(stream, header);

    m_objects.push_back(&root);
    m_positions.emplace(&root, 0);
    while (m_owned.size() < m_objects.size()) {
        m_owned.emplace_back();
        WriteAll(stream, MakeRecord(*m_objects[m_owned.size() - 1]));
    }
    if (!OrderByOwnership(m_owned))
        throw OutSerialiser::SaveException("Objects own each other or are nested too deeply to be saved");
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
    if (auto const known = m_positions.find(&object); known != m_positions.end())
        return known->second;

    auto const next = ToStoredCount(m_objects.size());
    auto position = next;
    if (GetClass(object).IsSharedByValue())
        position = m_positionsByValue.try_emplace(SaveArchive(object), next).first->second;
    if (position == next)
        m_objects.push_back(&object);
    m_keptAlive.emplace_back(&object);
    m_positions.emplace(&object, position);
    return position;
}

std::uint32_t ObjectTableWriter::AddOwned(Serialisable const* object)
{
    if (!object)
        return 0;
    m_owned.back().push_back(Add(*object));
    return ToStoredCount(m_owned.back().size());
}

std::uint32_t ObjectTableWriter::AddReferenced(Serialisable const* object)
{
    if (!object || !(m_positions.contains(object) || m_existing.contains(object) || IsOwnedByRoot(*object)))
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
    return m_ownedByRoot->contains(&object);
}

Bytes ObjectTableWriter::MakeRecord(Serialisable const& object)
{
    auto const& properties = GetClass(object);
    auto const existing = m_existing.find(&object);
    Bytes record;
    AppendValue(record, existing == m_existing.end() ? RecordKind::Object : RecordKind::Existing);
    AppendValue(record, properties.GetClassUID());
    if (existing != m_existing.end()) {
        AppendValue(record, existing->second);
        return record;
    }

    AppendValue(record, properties.GetVersion());
    OutSerialiser out(*this, record, 0);
    auto const fields = out.BeginBlock();
    object.Save(out);
    out.EndBlock(fields);
    auto const owned = out.BeginBlock();
    out.Append(m_owned.back().data(), m_owned.back().size() * sizeof(std::uint32_t));
    out.EndBlock(owned);
    return record;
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

    for (auto const& positions : m_owned) {
        if (std::ranges::any_of(positions, [&](std::uint32_t position) { return position >= m_records.size(); }))
            throw LoadException("An object owns one that the stream does not hold");
    }
    auto const order = OrderByOwnership(m_owned);
    if (!order)
        throw LoadException("Objects own each other or are nested too deeply");
    LimitRepetition(*order);

    for (auto const position : *order) {
        m_current = position;
        auto const& [object, version, fields] = m_records[position];
        if (!IsExisting(object) && !object->Load(InSerialiser(*this, fields, 0), m_store, version))
            throw LoadException(String("A stored ") + GetClass(*object).GetName() + " is not valid");
    }

    ObjectList created;
    for (auto const& record : m_records) {
        if (!IsExisting(record.object))
            created.push_back(record.object);
    }
    return created;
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
    auto& owned = m_owned.emplace_back();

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

    auto const* const properties = ClassProperties::Find(uid);
    if (!properties || !(record.object = properties->CreateObject()))
        throw FutureVersionException("The stream holds the unknown class " + ToString(uid));
    record.version = reader.Read<unsigned short>();
    if (record.version > properties->GetVersion())
        throw FutureVersionException(String("A stored ") + properties->GetName() + " is of a newer version");
    record.fields = reader.ReadBlock();
    for (ByteReader positions(reader.ReadBlock()); !positions.AtEnd();)
        owned.push_back(positions.Read<std::uint32_t>());
}

Counted<Serialisable> ObjectTableReader::GetOwned(std::uint32_t slot)
{
    auto const& owned = m_owned[m_current];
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
