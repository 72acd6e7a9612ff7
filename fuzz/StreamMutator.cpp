/*
 * Changes a stored stream by parsing it into records, altering a few of them and joining them
 * again. The constructor fills a pool of donor streams, indexed by class, and for commands also a
 * list of the mixed document's objects; Mutate draws on both and changes only its own records and
 * the random state. Records name each other by position in their list, with the root at 0.
 * Choosing an object may lengthen that list, so positions stay valid where references and
 * iterators into it do not.
 */
#include "fuzz/StreamMutator.h"

#include "fuzz/StoredCommands.h"
#include "platform/kernel/ObjectTable.h"
#include "platform/raster/Tile.h"
#include "platform/stock/CompoundCommand.h"

namespace Fuzzing {
namespace {

using Kernel::Bytes;
using Kernel::PropType;

template <class T>
std::vector<T> const& GetExtremes()
{
    using Limits = std::numeric_limits<T>;
    static auto const extremes = [] {
        // For floating types min() is the smallest positive normal number and lowest() the most
        // negative one; for integers the two are equal.
        std::vector<T> values{0, 1, 2, 3, 100, Limits::max(), Limits::max() - 1, Limits::min(), Limits::lowest()};
        // The cast wraps what a narrow type cannot hold: as int16, 65'535 becomes -1 and 1'000'000
        // becomes 16'960.
        for (std::int64_t const value : {-1, -100, 255, 256, 4096, 65'535, 65'536, 1'000'000, 1 << 30})
            values.push_back(static_cast<T>(value));
        if constexpr (std::is_floating_point_v<T>)
            values.insert(values.end(), {Limits::quiet_NaN(), Limits::infinity(), -Limits::infinity(), T(0.5), T(1e-3),
                                         T(1e-9), T(1e15), T(1e30), Limits::max() / T(1e8)});
        return values;
    }();
    return extremes;
}

// Clears the array bit and leaves other types as they are, so a type that differs from its element
// type is an array.
PropType GetElementType(PropType type)
{
    return static_cast<PropType>(static_cast<int>(type) & ~static_cast<int>(PropType::Array));
}

std::size_t GetElementSize(PropType type)
{
    switch (GetElementType(type)) {
    case PropType::Byte:
    case PropType::Bool:
    case PropType::String:
        return 1;
    case PropType::Int16:
        return 2;
    case PropType::Int64:
    case PropType::Double:
        return 8;
    case PropType::Point:
        return 16;
    case PropType::Rect:
        return 32;
    case PropType::Affine:
        return 48;
    default:
        return 4;
    }
}

} // namespace

// The list of existing objects has to be complete before the first AddDonors, because Parse looks
// there for the tile that replaces stored ones. For documents it stays empty, which also turns off
// that replacement and the choice of existing objects.
StreamMutator::StreamMutator(std::vector<Bytes> const& seeds, StreamKind kind)
{
    auto const controller = OpenMixedDocument();
    auto const objects = Kernel::EnumerateObjects(*controller->GetDocument());
    // A document has no objects outside its stream to name.
    for (std::uint32_t position = 0; kind == StreamKind::Command && position < objects.size(); ++position)
        m_existing.push_back({objects[position]->GetObjectClassProperties()->GetClassUID(), position});
    for (std::size_t position = 0; kind == StreamKind::Command && position < objects.size(); ++position) {
        // A twin that shares what the original refers to.
        auto others = objects;
        // With its own place empty the object is written out in full, while the others can still
        // be named as existing.
        others[position] = nullptr;
        AddDonors(Kernel::SaveArchive(*objects[position], {.existing = others}));
    }
    AddDonors(Kernel::SaveArchive(*controller->GetDocument()));
    for (auto const& seed : seeds) {
        if (kind == StreamKind::Command)
            m_commands.push_back(m_streams.size());
        AddDonors(std::span(seed).subspan(kind == StreamKind::Command ? PreambleSize : 0));
    }
    for (auto const* const type : Kernel::ClassProperties::GetAll()) {
        // Gives each class that can create an object at least one donor, even when no seed or
        // document holds one. That donor has no fields.
        if (type->CreateObject())
            AddDonors(JoinStream({{.type = type->GetClassUID()}}));
    }
}

/// A tile of the document stands in for each stored one, whose samples would only slow the runs down.
Records StreamMutator::Parse(Kernel::ByteSpan stream) const
{
    // A tile without fields is left alone. The result of the search is used directly, so a list of
    // existing objects that is not empty must include a tile.
    auto const tile = Raster::TileStorage::GetTypeClassProperties()->GetClassUID();
    auto records = ParseStream(stream);
    for (auto& record : records) {
        if (record.type == tile && !record.fields.empty() && !m_existing.empty())
            record = *std::ranges::find(m_existing, tile, &Record::type);
    }
    return records;
}

void StreamMutator::AddDonors(Kernel::ByteSpan stream)
{
    auto const& records = m_streams.emplace_back(Parse(stream));
    // A donor holds the number of its stream and not a pointer, since m_streams may move its
    // elements as it grows.
    for (std::uint32_t position = 0; position < records.size(); ++position)
        m_donors[records[position].type].push_back({m_streams.size() - 1, position});
}

Bytes StreamMutator::Mutate(Kernel::ByteSpan stream, unsigned seed)
{
    // Seeding anew on each call keeps the result independent of earlier calls.
    m_random.seed(seed);
    auto records = Parse(stream);
    if (!m_commands.empty() && OneIn(12))
        ChainWithSeed(records);
    // Makes at least one change and goes on with a chance of one half, so two on average.
    do
        ChangeOnce(records);
    while (OneIn(2));

    // Changes redirect positions but leave the replaced records in the list. Grafting from the
    // root into an empty list starts the output afresh.
    Records reachable;
    Graft(reachable, records, 0);
    return JoinStream(reachable);
}

void StreamMutator::ChainWithSeed(Records& records)
{
    // The braces evaluate from left to right, so the size is read after the graft has lengthened
    // the list. If that takes it from 5 to 8 records, the old root is copied to position 8 by the
    // next line, and position 0 is free for the compound command.
    std::vector steps{Graft(records, m_streams[OneOf(m_commands)], 0), static_cast<std::uint32_t>(records.size())};
    records.push_back(Record(records.front()));
    std::ranges::shuffle(steps, m_random);

    Field slots{"@Cms"_tag, ArrayOf(PropType::Object)};
    // Slots in an object field count from one: 1 and 2 stand for owned[0] and owned[1], which the
    // shuffle has put in either order.
    for (std::uint32_t const slot : {1, 2})
        Kernel::AppendValue(slots.content, slot);
    records.front() = {
        .type = CompoundCommand::GetTypeClassProperties()->GetClassUID(), .fields = {slots}, .owned = steps};
}

void StreamMutator::ChangeOnce(Records& records)
{
    // An existing record has no fields of its own to change. Half the time the root is changed in
    // its stead, otherwise the record is replaced. The root itself is never replaced, only its
    // fields and what it owns.
    auto position = Below(records.size());
    if (records[position].existing && OneIn(2))
        position = 0;

    if (position != 0 && (records[position].existing || OneIn(5))) {
        auto const other = ChooseObject(records, records[position].type);
        // Overwriting the record changes it for every owner that names this position, whereas the
        // next branch redirects a single slot of one owner. Both index the list again after
        // ChooseObject, which may have moved it.
        records[position] = records[other];
    } else if (auto const count = records[position].owned.size(); count != 0 && OneIn(5)) {
        auto const slot = Below(count);
        // The remainder keeps an owned position that the stream gave too high within the list: 23
        // among 10 records reads record 3.
        auto const other = ChooseObject(records, records[records[position].owned[slot] % records.size()].type);
        records[position].owned[slot] = other;
    } else if (records[position].fields.empty() || OneIn(8)) {
        AddField(records, position);
    } else {
        ChangeFields(records, position);
    }
}

/// An object of the stream, of the document or of a donor.
std::uint32_t StreamMutator::ChooseObject(Records& records, Kernel::ClassUID similar)
{
    // May return an ancestor or the record itself, which yields shared objects and cycles.
    if (OneIn(6))
        return Below(records.size());
    if (!m_existing.empty() && OneIn(3)) {
        records.push_back(OneOf(m_existing));
        return static_cast<std::uint32_t>(records.size() - 1);
    }
    auto const alike = m_donors.find(similar);
    // Picks a donor of the same class two times out of three when there is one. Otherwise it picks
    // a class first and then a donor, so classes with many donors are not favoured.
    auto const& donor = OneOf(alike != m_donors.end() && !OneIn(3) ? alike->second : OneOf(m_donors).second);
    return Graft(records, m_streams[donor.stream], donor.position);
}

/// Default values are often not saved, so a field must be learnt from another object.
void StreamMutator::AddField(Records& records, std::size_t position)
{
    auto const alike = m_donors.find(records[position].type);
    auto const& donor = OneOf(alike != m_donors.end() && OneIn(2) ? alike->second : OneOf(m_donors).second);
    // Only the field is copied, not what the donor owns, so slot numbers in it now count in this
    // record's owned list. A donor without fields adds nothing.
    if (auto const& fields = m_streams[donor.stream][donor.position].fields; !fields.empty())
        records[position].fields.insert(records[position].fields.begin(), OneOf(fields));
}

void StreamMutator::ChangeFields(Records& records, std::size_t position)
{
    // The list may be a nested one, so fields inside fields are changed as well.
    Fields& fields = *OneOf(FindFieldLists(records[position].fields));
    if (fields.empty())
        return;
    auto const field = fields.begin() + Below(fields.size());
    bool const hasLength = field->type != GetElementType(field->type) || field->type == PropType::String;
    if (OneIn(10)) {
        fields.erase(field);
    } else if (GetElementType(field->type) == PropType::Object && OneIn(2)) {
        // The field is done with first, because choosing may move the records.
        if (!hasLength)
            field->content.clear();
        // Writes the slot that the push below will fill: with two objects owned it writes 3. An
        // array keeps its earlier slots, a single field was cleared above.
        Kernel::AppendValue(field->content, static_cast<std::uint32_t>(records[position].owned.size() + 1));
        auto const other = ChooseObject(records, OneOf(records).type);
        records[position].owned.push_back(other);
    } else if (hasLength && (OneIn(2) || !field->nested.empty())) {
        ChangeLength(*field);
    } else {
        ChangeValue(*field, records[position], records.size());
    }
}

void StreamMutator::ChangeLength(Field& field)
{
    // Works in whole elements of `size` items. Less than one element is filled up with zeros to
    // exactly one.
    auto const resize = [this](auto& items, std::size_t size) {
        if (items.size() < size) {
            items.resize(size);
            return;
        }
        // Starts on an element boundary: 10 bytes in elements of 4 give 0 or 4, and the last 2
        // bytes are never the start.
        auto const first = items.begin() + Below(items.size() / size) * size;
        if (OneIn(2)) {
            items.erase(first, OneIn(3) ? items.end() : first + size);
            return;
        }
        // Copied out first, because inserting may move the items that `first` points to.
        std::vector const element(first, first + size);
        for (int copies = OneIn(8) ? 20 : 1; copies > 0; --copies)
            items.insert(items.end(), element.begin(), element.end());
    };
    if (GetElementType(field.type) == PropType::Class)
        resize(field.nested, 1);
    else
        resize(field.content, GetElementSize(field.type));
}

template <class T>
void StreamMutator::Overwrite(Bytes& content, std::vector<T> const& extremes)
{
    if (content.size() < sizeof(T))
        return;
    T const value = OneIn(3) ? static_cast<T>(Below(12)) : OneOf(extremes);
    // Picks a whole slot, so 20 bytes of doubles are overwritten at 0 or 8. Points, rectangles and
    // transforms thus change one number at a time.
    std::memcpy(&content[Below(content.size() / sizeof value) * sizeof value], &value, sizeof value);
}

void StreamMutator::ChangeValue(Field& field, Record const& record, std::size_t recordCount)
{
    switch (GetElementType(field.type)) {
    case PropType::Bool:
        // Overwrite also draws from 0 to 11 a third of the time, so bytes other than 0 and 1 occur
        // too.
        return Overwrite<std::uint8_t>(field.content, {0});
    case PropType::Int16:
        return Overwrite(field.content, GetExtremes<std::int16_t>());
    case PropType::Int32:
    case PropType::IntRect:
        return Overwrite(field.content, GetExtremes<std::int32_t>());
    case PropType::Int64:
        return Overwrite(field.content, GetExtremes<std::int64_t>());
    case PropType::Float:
        return Overwrite(field.content, GetExtremes<float>());
    case PropType::Double:
    case PropType::Point:
    case PropType::Rect:
    case PropType::Affine:
        return Overwrite(field.content, GetExtremes<double>());
    case PropType::Object:
        // The range takes in 0 and the last slot, so this never points past the owned list, though
        // Overwrite's small numbers may.
        return Overwrite<std::uint32_t>(field.content, {Below(record.owned.size() + 1)});
    case PropType::Reference:
        return Overwrite<std::uint32_t>(field.content, {Below(recordCount + 1)});
    case PropType::Enum:
        // Keeps the tag at the front and replaces whatever follows it with a new value below 4 or
        // below 16.
        field.content.resize(sizeof(Kernel::IDTag));
        return Kernel::AppendValue(field.content, Below(OneIn(2) ? 4 : 16));
    default:
        return Overwrite<std::uint8_t>(field.content, {0, '\n', 'a', 'b', 0x80, 0xF4, 0xFF});
    }
}

} // namespace Fuzzing
