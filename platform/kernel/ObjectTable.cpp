/*
 * Turns a graph of objects into a flat stream of records and back. The writer starts with the root
 * at position 0 and makes one record per position; saving an object appends newly met objects to
 * the same table, so the loop ends once no record adds more. Objects shared by value are matched
 * by the stream that a nested writer makes of them, others by address. Ownership is tallied on the
 * way and checked for cycles and depth at the end. The reader takes in all records first, checks
 * who owns whom, and only then loads fields, owned objects before their owners.
 */
#include "platform/kernel/ObjectTable.h"

#include "platform/kernel/Prefetch.h"

#include <bit>
#include <cstring>
#include <random>

namespace Kernel {
namespace {

/// How far ahead a walk over many objects asks for the memory of the next ones.
constexpr std::size_t PrefetchDistance = 8;

/// A node's fields lie across a kilobyte, and saving it reads most of them.
void PrefetchObject(void const* object)
{
    Kernel::PrefetchAround(object, 0, 15);
}

/// Along how many chains of owners an object that runs for each of them may be reached.
constexpr std::size_t MaxRepetitions = 16;

/// Owned objects before their owners. Nothing when ownership forms a cycle, which would leak, or is nested too deeply.
std::optional<std::vector<std::uint32_t>> OrderByOwnership(OwnershipGraph const& owned)
{
    // Counts how often each object is listed as owned, so one that is listed twice by the same
    // owner counts twice and is also counted down twice below. The positions must be less than the
    // size of the graph; Read checks this before it calls.
    std::vector<std::uint32_t> owners(owned.GetSize());
    for (auto const position : owned.GetAllOwned())
        ++owners[position];

    std::vector<std::uint32_t> order;
    order.reserve(owned.GetSize());
    for (std::uint32_t position = 0; position < owned.GetSize(); ++position) {
        if (owners[position] == 0)
            order.push_back(position);
    }
    // The longest chain of owners above each object. It is final when the object's turn comes,
    // since an object enters the order only after its last owner has been handled.
    std::vector<int> depths(owned.GetSize());
    // The order serves as its own queue and grows inside the loop, hence the index in place of
    // iterators.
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
    // Objects on a cycle, and those below one, keep an owner that is not counted down and so do
    // not reach the order.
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

    // A failed insertion throws, so the full size is the only result and WriteAll accepts it.
    std::size_t Write(ByteSpan bytes) override
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return bytes.size();
    }

private:
    Bytes& m_bytes;
};

ClassProperties const& GetClass(Serialisable const& object)
{
    auto const* const properties = object.GetObjectClassProperties();
    if (!properties)
        throw OutSerialiser::SaveException("An object of an unregistered class cannot be saved");
    return *properties;
}

} // namespace

// SipHash-1-3. A hash without a key, or one whose steps can be undone, lets a file's author give thousands of values
// one hash, and each would be compared with all before it.
std::uint64_t HashStream(ByteSpan bytes)
{
    // Drawn once, on the first call, and kept until the process ends. The hashes therefore differ
    // from run to run and may serve only tables in memory, not anything that is stored.
    static auto const key = [] {
        std::random_device source;
        auto const draw = [&] { return std::uint64_t{source()} << 32 | source(); };
        return std::array<std::uint64_t, 2>{draw(), draw()};
    }();
    std::uint64_t v0 = key[0] ^ 0x736f6d6570736575u, v1 = key[1] ^ 0x646f72616e646f6du,
                  v2 = key[0] ^ 0x6c7967656e657261u, v3 = key[1] ^ 0x7465646279746573u;
    auto const round = [&] {
        v0 += v1;
        v1 = std::rotl(v1, 13) ^ v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16) ^ v2;
        v0 += v3;
        v3 = std::rotl(v3, 21) ^ v0;
        v2 += v1;
        v1 = std::rotl(v1, 17) ^ v2;
        v2 = std::rotl(v2, 32);
    };
    auto const take = [&](std::uint64_t word) {
        v3 ^= word;
        round();
        v0 ^= word;
    };
    std::size_t offset = 0;
    for (; offset + sizeof(std::uint64_t) <= bytes.size(); offset += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + offset, sizeof word);
        take(word);
    }
    // The zero to seven bytes left over go into the low end of the last word and the length,
    // modulo 256, into its top byte. For 13 bytes, the loop takes 8, five land here and 13 fills
    // the top byte. Streams that differ only by trailing zero bytes thus still give different last
    // words, such as lengths 3 and 4.
    std::uint64_t last = 0;
    std::memcpy(&last, bytes.data() + offset, bytes.size() - offset);
    take(last | std::uint64_t{bytes.size()} << 56);
    v2 ^= 0xff;
    round();
    round();
    round();
    // Setting the lowest bit keeps the result from being zero. Hashes that differed only there
    // become one, which costs an extra comparison but no wrong match, because callers compare the
    // streams too.
    return (v0 ^ v1 ^ v2 ^ v3) | 1;
}

// The slot in m_byHash keeps the upper half of the hash and the entry here the lower half, so that
// Find can test both. The index is the size before the entry is appended.
void ValueTable::Add(std::uint64_t hash, std::uint32_t position)
{
    m_byHash.Add(hash, ToStoredCount(m_values.size()));
    m_values.push_back({position, static_cast<std::uint32_t>(hash)});
}

void ValueTable::Clear()
{
    m_byHash.Clear();
    m_values.clear();
}

std::uint32_t ToStoredCount(std::size_t count)
{
    if (count > std::numeric_limits<std::uint32_t>::max())
        throw OutSerialiser::SaveException("An object is too large to be saved");
    return static_cast<std::uint32_t>(count);
}

// The new object is counted like an owned one as well, because IsSound works out positions from
// these counts alone. Without that, the objects after it would be taken for their neighbours.
void WrittenOwnership::AddUnowned(std::uint32_t position)
{
    m_unowned.push_back(position);
    AddNew();
}

// Needs an earlier AddRecord. The byte counts up to 254; the 255th object turns it into the mark
// Many and opens a pair with 255, and later ones count up in that pair. A record that adds 300
// objects ends with 255 in m_added and 300 in m_manyAdded. The sums are made as int, so 255 + 1
// does not wrap.
void WrittenOwnership::AddNew()
{
    auto& added = m_added.back();
    if (added + 1 < Many) {
        ++added;
        return;
    }
    if (added + 1 == Many) {
        added = Many;
        m_manyAdded.emplace_back(ToStoredCount(m_added.size() - 1), Many);
        return;
    }
    ++m_manyAdded.back().second;
}

// Records come in ascending order, which leaves m_others sorted by owner, as IsSound needs to walk
// it in step with the records. An object that owns itself has a position equal to the record and
// counts as backward.
void WrittenOwnership::AddOther(std::uint32_t position)
{
    auto const record = ToStoredCount(m_added.size() - 1);
    m_others.emplace_back(record, position);
    m_anyBackward = m_anyBackward || position <= record;
}

// Rebuilds positions from the counts: the root is 0 and each record's new objects follow those of
// the records before it. If record 0 added two and record 1 added one, they are 1, 2 and then 3.
// Call it only once there is a record for each object, since positions index arrays of that size.
bool WrittenOwnership::IsSound() const
{
    // This iterator only moves forward, so addedBy must be asked about records in ascending order.
    auto many = m_manyAdded.begin();
    auto const addedBy = [&](std::uint32_t record) -> std::uint32_t {
        if (m_added[record] < Many)
            return m_added[record];
        while (many->first != record)
            ++many;
        return many->second;
    };
    if (m_anyBackward) {
        // Only then can there be a cycle; the whole graph is rare enough to be made for it.
        OwnershipGraph graph;
        std::uint32_t next = 1;
        auto other = m_others.begin();
        auto unowned = m_unowned.begin();
        for (std::uint32_t record = 0; record < m_added.size(); ++record) {
            graph.AddObject();
            for (auto const end = next + addedBy(record); next < end; ++next) {
                // The object takes up a position, but a mere reference makes no ownership and must
                // not count towards a cycle or the depth.
                if (unowned != m_unowned.end() && *unowned == next)
                    ++unowned;
                else
                    graph.AddOwned(next);
            }
            for (; other != m_others.end() && other->first == record; ++other)
                graph.AddOwned(other->second);
        }
        return OrderByOwnership(graph).has_value();
    }
    // Everything owned comes after its owners, so one pass in order finds the longest chain of owners.
    if (m_others.empty() && m_manyAdded.empty() && std::ranges::all_of(m_added, [](auto added) { return added == 0; }))
        return true;
    std::vector<std::uint16_t> depths(m_added.size());
    std::uint32_t next = 1;
    auto other = m_others.begin();
    auto unowned = m_unowned.begin();
    for (std::uint32_t record = 0; record < m_added.size(); ++record) {
        // Final by now, because without backward ownership all owners have lower positions.
        auto const depth = depths[record];
        if (depth > MaxNestingDepth)
            return false;
        auto const below = static_cast<std::uint16_t>(depth + 1);
        for (auto const end = next + addedBy(record); next < end; ++next) {
            if (unowned != m_unowned.end() && *unowned == next)
                ++unowned;
            else
                depths[next] = std::max(depths[next], below);
        }
        for (; other != m_others.end() && other->first == record; ++other)
            depths[other->second] = std::max(depths[other->second], below);
    }
    return true;
}

void WrittenOwnership::Clear()
{
    m_added.clear();
    m_manyAdded.clear();
    m_others.clear();
    m_unowned.clear();
    m_anyBackward = false;
}

// Grows when the new entry would take more than three quarters of the slots: 16 slots hold 12
// entries, and the 13th makes them 32. The free slots that remain are what ends the probing in
// Find and Place.
void PositionTable::Add(std::uint64_t hash, std::uint32_t position)
{
    if (4 * (m_count + 1) > 3 * m_slots.size()) {
        // The index is cut from 32 bits of the hash, so more slots than 2^32 could not be reached
        // directly.
        if (m_slots.size() == std::size_t{1} << 32)
            throw OutSerialiser::SaveException("A stream cannot hold so many objects");
        auto const old = std::exchange(m_slots, std::vector<Slot>(std::max<std::size_t>(16, 2 * m_slots.size())));
        // Leaves the top bits of the upper half as index: 16 slots give a shift of 28 and so the
        // top four bits.
        m_shift = 32 - std::countr_zero(m_slots.size());
        // Places depend on the number of slots, so every taken one is placed anew. The upper half
        // kept in the slot is enough for that, and the count stays as it is.
        for (auto const& slot : old) {
            if (slot.positionPlusOne != 0)
                Place(slot);
        }
    }
    Place({UpperOf(hash), position + 1});
    ++m_count;
}

// Goes on from the slot that the hash names to the next free one, past the end to the start. It
// does not look for an equal entry, so one hash may be added repeatedly. Entries are not removed
// singly, which lets Find stop at the first free slot.
void PositionTable::Place(Slot slot)
{
    auto index = IndexOf(slot.upper);
    while (m_slots[index].positionPlusOne != 0)
        index = (index + 1) & (m_slots.size() - 1);
    m_slots[index] = slot;
}

// The size and with it m_shift stay. An empty table is left alone, since the nested writer is
// reset for each value it saves and would otherwise fill the slots each time.
void PositionTable::Clear()
{
    if (m_count != 0)
        std::ranges::fill(m_slots, Slot());
    m_count = 0;
}

// The lowest bit of the entry records whether this table took a count, and Clear gives back
// exactly those.
void HeldObjects::Add(Serialisable const& object, HeldBy holder)
{
    auto const entry = reinterpret_cast<std::uintptr_t>(&object);
    if (holder == HeldBy::Saver) {
        m_objects.push_back(entry);
        return;
    }
    // Doubles by hand, as reserve may allocate no more than it is asked for, and growing by one
    // each time would copy the array over and over.
    if (m_objects.size() == m_objects.capacity()) // so that nothing can fail once it is counted
        m_objects.reserve(std::max<std::size_t>(16, 2 * m_objects.size()));
    static_cast<Countable const&>(object).Acquire();
    m_objects.push_back(entry | CountedBit);
}

// Entries without the bit are not followed: their objects may already be gone if the release of an
// earlier entry let go of what held them. Counted ones are still held until their turn.
void HeldObjects::Clear()
{
    // The count is reached through the object's table of virtual bases, so both are asked for ahead.
    auto const prefetch = [&](std::size_t position, auto ask) {
        if (position < m_objects.size() && (m_objects[position] & CountedBit))
            ask(ObjectOf(m_objects[position]));
    };
    for (std::size_t position = 0; position < m_objects.size(); ++position) {
        // Two steps, since finding the virtual base reads the object itself: its start is asked
        // for 16 entries ahead, and the count, reached through it, 8 ahead.
        prefetch(position + 2 * PrefetchDistance, [](void const* object) { __builtin_prefetch(object); });
        prefetch(position + PrefetchDistance,
                 [](Serialisable const* object) { __builtin_prefetch(static_cast<Countable const*>(object), 1); });
        if (m_objects[position] & CountedBit)
            static_cast<Countable const*>(ObjectOf(m_objects[position]))->Release();
    }
    m_objects.clear();
}

// Indexes the existing objects by address. Only a span of them is kept, so the caller must keep
// the array alive as long as the writer.
ObjectTableWriter::ObjectTableWriter(SaveOptions const& options)
    : m_mode(options.mode), m_existingObjects(options.existing)
{
    for (std::uint32_t position = 0; position < options.existing.size(); ++position)
        m_existing.Add(PositionTable::HashOf(options.existing[position].Get()), position);
}

void ObjectTableWriter::Write(Serialisable const& root, OutStream& stream)
{
    std::array<std::uint8_t, sizeof StreamSignature + sizeof StreamVersion> header{};
    std::memcpy(header.data(), &StreamSignature, sizeof StreamSignature);
    std::memcpy(header.data() + sizeof StreamSignature, &StreamVersion, sizeof StreamVersion);
    WriteAll(stream, header);

    // The root goes in directly and not through Add. For a root shared by value, Add would call
    // SaveValue, whose nested writer would again add it as a root, without end.
    m_index.objects.Add(root, HeldBy::Saver); // the caller holds it
    m_index.positions.Add(PositionTable::HashOf(&root), 0);
    // The size is read anew each time because MakeRecord may append objects. Records therefore
    // come out in order of position, which is what lets them name each other by number.
    for (std::size_t position = 0; position < m_index.objects.GetSize(); ++position) {
        // The objects of a large document are far apart in memory; the one a few records on is asked for now.
        if (position + PrefetchDistance < m_index.objects.GetSize())
            PrefetchObject(m_index.objects[position + PrefetchDistance]);
        // Must come before MakeRecord: AddNew and AddOther credit the last record.
        m_ownership.AddRecord();
        m_recordOwned.clear();
        MakeRecord(*m_index.objects[position]);
        if (!m_record.HandTo(stream))
            WriteAll(stream, m_record.GetBytes());
    }
    // Ownership is complete only after the last record. When this throws, the records have already
    // gone to the stream and the End byte has not, so what was written must not be kept as a
    // finished save.
    if (!m_ownership.IsSound())
        throw OutSerialiser::SaveException("Objects own each other or are nested more deeply than MaxNestingDepth (" +
                                           std::to_string(MaxNestingDepth) + ") to be saved");
    constexpr std::array end{static_cast<std::uint8_t>(RecordKind::End)};
    WriteAll(stream, end);
}

// In order of position, root first. Of several equal values only the first is among them, since
// the others got its position.
ObjectList ObjectTableWriter::GetObjects() const
{
    ObjectList objects;
    objects.reserve(m_index.objects.GetSize());
    for (std::size_t position = 0; position < m_index.objects.GetSize(); ++position)
        objects.emplace_back(const_cast<Serialisable*>(m_index.objects[position]));
    return objects;
}

// For an object already in the table the holder is ignored, and the hold it was first given stays.
std::uint32_t ObjectTableWriter::Add(Serialisable const& object, HeldBy holder)
{
    if (GetClass(object).IsSharedByValue())
        return AddValue(object, holder);
    if (auto const known = m_index.Find(object))
        return *known;
    auto const position = ToStoredCount(m_index.objects.GetSize());
    // The count often lies far from the start of the object: fetched while the table takes the position.
    if (holder == HeldBy::Table)
        __builtin_prefetch(static_cast<Countable const*>(&object), 1);
    m_index.positions.Add(PositionTable::HashOf(&object), position);
    m_index.objects.Add(object, holder);
    return position;
}

std::uint32_t ObjectTableWriter::AddValue(Serialisable const& object, HeldBy holder)
{
    // One of 64 places chosen by address; a later object with the same place simply replaces the
    // earlier one, which is then saved and compared again when next met.
    auto& recent = m_recentValues[(PositionTable::HashOf(&object) >> 32) % m_recentValues.size()];
    if (recent.first == &object)
        return recent.second;

    // The span points into m_value. FindEqualValue saves its candidates into m_otherValue, so that
    // the two can be compared.
    auto const saved = SaveValue(object, m_value);
    auto const hash = HashStream(saved);
    auto position = ToStoredCount(m_index.objects.GetSize());
    if (auto const equal = FindEqualValue(hash, saved)) {
        position = *equal;
        // The equal object gets no record, but its address stays in m_recentValues. Were it freed,
        // another object at that address would be taken for it.
        if (holder == HeldBy::Table)
            m_equalValues.emplace_back(&object);
    } else {
        // Entered in the list of objects, so that Write makes its record, but not in
        // m_index.positions: a value is looked up by its stream.
        m_index.objects.Add(object, holder);
        m_positionsByValue.Add(hash, position);
    }
    recent = {&object, position};
    m_anyRecentValues = true;
    return position;
}

bool ObjectTableWriter::IsAdded(Serialisable const& object)
{
    if (!GetClass(object).IsSharedByValue())
        return m_index.Find(object).has_value();
    auto const saved = SaveValue(object, m_value);
    return FindEqualValue(HashStream(saved), saved).has_value();
}

// Candidates share the whole hash with the wanted value, and only saving each again shows whether
// they are equal. The given stream must not lie in m_otherValue, which is overwritten here.
std::optional<std::uint32_t> ObjectTableWriter::FindEqualValue(std::uint64_t hash, ByteSpan saved)
{
    return m_positionsByValue.Find(hash, [&](std::uint32_t candidate) {
        return std::ranges::equal(SaveValue(*m_index.objects[candidate], m_otherValue), saved);
    });
}

// Readies the writer for another root and keeps its memory. The recent values must go too, since
// their positions belong to the old table and their objects may no longer be held. What
// m_ownedByRootValues still has is not read before IsOwnedByRoot replaces it.
void ObjectTableWriter::Reset()
{
    m_index.objects.Clear();
    m_index.positions.Clear();
    m_equalValues.clear();
    m_positionsByValue.Clear();
    if (std::exchange(m_anyRecentValues, false))
        m_recentValues.fill({});
    m_ownership.Clear();
    m_ownedByRoot.reset();
}

// Positions in the nested writer start at 0 for each value, so the bytes do not depend on where
// the outer table holds things and equal values can match. The result is valid until the same
// buffer is used again.
ByteSpan ObjectTableWriter::SaveValue(Serialisable const& object, Bytes& bytes)
{
    // Made on first use; a constructor that made one would go on for ever, each writer creating
    // the next. Values within values use the nested writer's own nested writer.
    if (!m_valueWriter)
        m_valueWriter = std::make_unique<ObjectTableWriter>(SaveOptions());
    auto& writer = *m_valueWriter;
    // Reset before use and not after, so that leftovers of a save that threw are cleared as well.
    writer.Reset();
    bytes.clear();
    AppendingStream stream(bytes);
    writer.Write(object, stream);
    return bytes;
}

std::uint32_t ObjectTableWriter::AddOwned(Serialisable const* object, HeldBy holder)
{
    if (!object)
        return 0;
    // New objects go to the end, so the size beforehand tells new from known: in a table of five,
    // a new one gets position 5 and a known one at most 4.
    auto const added = m_index.objects.GetSize();
    auto const position = Add(*object, holder);
    if (position >= added)
        m_ownership.AddNew();
    else
        m_ownership.AddOther(position);
    // An object owned twice by the same record takes two slots, both with the same position.
    m_recordOwned.push_back(position);
    return ToStoredCount(m_recordOwned.size());
}

// Appends one slot for each object, 0 for null, so the slots line up with the objects.
void ObjectTableWriter::AddOwned(std::span<Serialisable const* const> objects, std::vector<std::uint32_t>& slots,
                                 HeldBy holder)
{
    // Each new object costs a miss in the table of positions; asking for its slot a few objects ahead hides most.
    constexpr std::size_t ahead = PrefetchDistance;
    slots.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (i + ahead < objects.size() && objects[i + ahead])
            m_index.positions.Prefetch(PositionTable::HashOf(objects[i + ahead]));
        slots.push_back(AddOwned(objects[i], holder));
    }
}

std::uint32_t ObjectTableWriter::AddReferenced(Serialisable const* object)
{
    // The test that may need a whole second save comes last, and is reached only if the table and
    // the existing objects do not know the object.
    if (!object || !(IsAdded(*object) || m_existing.Find(PositionTable::HashOf(object), IsExisting(*object)) ||
                     IsOwnedByRoot(*object)))
        return 0;
    auto const added = m_index.objects.GetSize();
    auto const position = Add(*object, HeldBy::Table);
    // The object is in the table ahead of its owner. When the owner is saved later, it finds the
    // object known and AddOther notes the ownership.
    if (position >= added)
        m_ownership.AddUnowned(position);
    return position + 1;
}

// The first call saves the root once more into nothing and keeps the resulting table for all later
// questions.
bool ObjectTableWriter::IsOwnedByRoot(Serialisable const& object)
{
    if (!m_ownedByRoot) {
        ObjectTableWriter survey({.mode = SaveMode::Partial, .existing = m_existingObjects});
        // An empty index makes the survey's own IsOwnedByRoot answer no, where it would otherwise
        // start yet another survey and not come to an end.
        survey.m_ownedByRoot = std::make_unique<Index>();
        DiscardingStream unused;
        survey.Write(*m_index.objects.GetFirst(), unused);
        // The index takes the holds on the objects with it, so they outlive the survey; the values
        // moved next are positions in this same index.
        m_ownedByRoot = std::make_unique<Index>(std::move(survey.m_index));
        m_ownedByRootValues = std::move(survey.m_positionsByValue);
    }
    if (!GetClass(object).IsSharedByValue())
        return m_ownedByRoot->Find(object).has_value();
    auto const saved = SaveValue(object, m_value);
    return m_ownedByRootValues
        .Find(HashStream(saved),
              [&](std::uint32_t candidate) {
                  return std::ranges::equal(SaveValue(*m_ownedByRoot->objects[candidate], m_otherValue), saved);
              })
        .has_value();
}

// An existing object is written as kind, class and its position among the existing ones, without
// fields, so nothing that it owns is followed. Other records hold kind, class, version, a block of
// fields and a block of owned positions.
void ObjectTableWriter::MakeRecord(Serialisable const& object)
{
    auto const& properties = GetClass(object);
    auto const existing = m_existing.Find(PositionTable::HashOf(&object), IsExisting(object));
    m_record.clear();
    OutSerialiser out(*this, m_record, 0);
    auto const kind = existing ? RecordKind::Existing : RecordKind::Object;
    out.Append(&kind, sizeof kind);
    auto const uid = properties.GetClassUID();
    out.Append(&uid, sizeof uid);
    if (existing) {
        out.Append(&*existing, sizeof *existing);
        return;
    }

    auto const version = properties.GetVersion();
    out.Append(&version, sizeof version);
    auto const fields = out.BeginBlock();
    // Fills m_recordOwned and may append to the table. Values met on the way are saved by the
    // nested writer, which has its own record and lists, so this one is not disturbed.
    object.Save(out);
    out.EndBlock(fields);
    // Written after the fields, because the list is complete only when Save returns.
    auto const owned = out.BeginBlock();
    out.Append(m_recordOwned.data(), std::span(m_recordOwned).size_bytes());
    out.EndBlock(owned);
}

// The fields of the records are spans into the bytes that m_store keeps, while the existing
// objects stay with the caller, who must keep them alive during Read.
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
    // Leaves exactly one byte for the End mark; any other remainder means that the stream was cut
    // short.
    while (reader.GetRemaining() > sizeof(RecordKind))
        ReadRecord(reader);
    if (reader.Read<RecordKind>() != RecordKind::End)
        throw LoadException("The stream is truncated");
    if (m_records.empty() || IsExisting(m_records.front().object))
        throw LoadException("The stream holds no object");

    // Has to precede OrderByOwnership, which uses these positions as indices. It waits for the
    // last record because an object may list ones that come later.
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
        // Tells GetOwned whose list the slots refer to while this object loads.
        m_current = position;
        auto const& [object, version, fields] = m_records[position];
        if (!IsExisting(object) && !object->Load(InSerialiser(*this, fields, 0), m_store, version))
            throw LoadException(String("A stored ") + GetClass(*object).GetName() + " is not valid");
    }

    // Only objects made from the stream are returned, in order of position, so the root is first.
    // Existing ones already belong to the document.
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

// The deepest run of commands through each object, itself included. Owned objects come first, so
// their levels are final when an owner reads them. Objects that are not commands pass the number
// on: a command that owns a plain object that owns a command has level 2.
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

// Goes from owners to owned and adds up the chains that lead to each object, one for each slot. If
// each object lists the next twice, the counts are 1, 2, 4, 8, 16 and then 32, and a command at
// that sixth place is refused.
void ObjectTableReader::LimitRepetition(std::vector<std::uint32_t> const& ownedFirst) const
{
    std::vector<std::size_t> chains(m_records.size());
    for (auto owner = ownedFirst.rbegin(); owner != ownedFirst.rend(); ++owner) {
        // An object without owners counts as one chain. The upper bound keeps the sums from
        // growing exponentially and overflowing, yet still shows that the limit was passed.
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
    // Both tables grow by one for every record, so an index means the same object in each.
    auto& record = m_records.emplace_back();
    m_owned.AddObject();

    if (kind == RecordKind::Existing) {
        auto const position = reader.Read<std::uint32_t>();
        // The class must match too, or fields could receive an object of a type that they do not
        // expect.
        if (position >= m_existing.size() || GetClass(*m_existing[position]).GetClassUID() != uid)
            throw LoadException("The stream refers to an object that the document does not have");
        record.object = m_existing[position];
        // From here on IsExisting is true for it, which keeps Read from loading over it or
        // returning it as created.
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
    // Only noted for now: the fields may name objects whose records have not been read yet.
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

// Slots count from 1 in the owner's list: with positions 4 and 9 listed, slot 2 gives object 9 and
// slot 3 throws.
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

// Numbers run over the whole table, from 1 for the root, unlike the slots of GetOwned. During
// loading the object may not have its fields yet, since the order follows ownership and not
// references.
Counted<Serialisable> ObjectTableReader::GetReferenced(std::uint32_t number) const
{
    if (number > m_records.size())
        throw LoadException("A field names an object that the stream does not hold");
    return number == 0 ? nullptr : m_records[number - 1].object;
}

} // namespace Kernel
