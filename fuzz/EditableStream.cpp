/*
 * Takes a stream apart into records and fields, and writes it back with every length counted anew.
 * Parsing and joining mirror each other, so a change to the layout in one needs the same change in
 * the other. Between the two, a caller may edit the records freely or graft objects from another
 * stream, which renumbers the positions that the copied objects hold.
 */
#include "fuzz/EditableStream.h"

#include "platform/kernel/ObjectTable.h"

#include <map>

namespace Fuzzing {
namespace {

using Kernel::AppendValue;
using Kernel::ByteReader;
using Kernel::Bytes;
using Kernel::PropType;
using Kernel::RecordKind;

constexpr std::size_t ClassHeaderSize = sizeof(Kernel::ClassUID) + sizeof(std::uint16_t);

// A class or an array of classes keeps its header as content, and each block after it is parsed by
// recursion into one entry of nested. Any other type keeps its whole block as content.
Fields ParseFields(Kernel::ByteSpan bytes)
{
    Fields fields;
    for (ByteReader reader(bytes); !reader.AtEnd();) {
        Field& field = fields.emplace_back();
        field.tag = reader.Read<Kernel::IDTag>();
        field.type = reader.Read<PropType>();
        ByteReader block(reader.ReadBlock());
        bool const nests = field.type == PropType::Class || field.type == ArrayOf(PropType::Class);
        auto const content = block.Take(nests ? ClassHeaderSize : block.GetRemaining());
        field.content.assign(content.begin(), content.end());
        while (!block.AtEnd())
            field.nested.push_back(ParseFields(block.ReadBlock()));
    }
    return fields;
}

void AppendBlock(Bytes& bytes, Kernel::ByteSpan block)
{
    AppendValue(bytes, static_cast<std::uint32_t>(block.size()));
    bytes.insert(bytes.end(), block.begin(), block.end());
}

// Works from the inside out: the nested lists are appended to a copy of the content first, so that
// the field's length covers them too.
Bytes JoinFields(Fields const& fields)
{
    Bytes bytes;
    for (auto const& field : fields) {
        auto content = field.content;
        for (auto const& nested : field.nested)
            AppendBlock(content, JoinFields(nested));
        AppendValue(bytes, field.tag);
        AppendValue(bytes, field.type);
        AppendBlock(bytes, content);
    }
    return bytes;
}

/// Copies records from one stream to another, each once.
struct Grafter
{
    std::uint32_t Copy(std::uint32_t position)
    {
        if (position >= donor.size())
            return position;
        auto const copy = static_cast<std::uint32_t>(records.size());
        // The new position is noted before the record's own references are followed, so a cycle or
        // a shared object finds it here instead of being copied again.
        if (auto const [known, isNew] = copies.emplace(position, copy); !isNew)
            return known->second;

        // Holds the place while the recursion appends further records. These may move the vector's
        // elements, so the work is done on a local record, stored by index at the end.
        records.emplace_back();
        Record record = donor[position];
        for (auto& owned : record.owned)
            owned = Copy(owned);
        for (Fields* const fields : FindFieldLists(record.fields)) {
            for (auto& field : *fields)
                CopyReferenced(field);
        }
        records[copy] = std::move(record);
        return copy;
    }

    void CopyReferenced(Field& field)
    {
        // A reference holds the position plus one, and zero refers to nothing. If content 3 names
        // donor record 2 and its copy lands at 7, 8 is written.
        if (field.type != PropType::Reference || field.content.size() != sizeof(std::uint32_t))
            return;
        if (auto const number = ByteReader(field.content).Read<std::uint32_t>()) {
            field.content.clear();
            AppendValue(field.content, Copy(number - 1) + 1);
        }
    }

    Records& records;
    Records const& donor;
    std::map<std::uint32_t, std::uint32_t> copies;
};

} // namespace

Records ParseStream(Kernel::ByteSpan stream)
{
    ByteReader reader(stream);
    reader.Take(sizeof Kernel::StreamSignature + sizeof Kernel::StreamVersion);
    Records records;
    for (RecordKind kind{}; (kind = reader.Read<RecordKind>()) != RecordKind::End;) {
        Record& record = records.emplace_back();
        record.type = reader.Read<Kernel::ClassUID>();
        if (kind == RecordKind::Existing) {
            record.existing = reader.Read<std::uint32_t>();
            continue;
        }
        record.version = reader.Read<std::uint16_t>();
        record.fields = ParseFields(reader.ReadBlock());
        for (ByteReader positions(reader.ReadBlock()); !positions.AtEnd();)
            record.owned.push_back(positions.Read<std::uint32_t>());
    }
    if (records.empty())
        throw Kernel::LoadException("The stream holds no object");
    return records;
}

Bytes JoinStream(Records const& records)
{
    Bytes bytes;
    AppendValue(bytes, Kernel::StreamSignature);
    AppendValue(bytes, Kernel::StreamVersion);
    for (auto const& record : records) {
        AppendValue(bytes, record.existing ? RecordKind::Existing : RecordKind::Object);
        AppendValue(bytes, record.type);
        if (record.existing) {
            AppendValue(bytes, *record.existing);
            continue;
        }
        AppendValue(bytes, record.version);
        AppendBlock(bytes, JoinFields(record.fields));
        Bytes owned;
        for (auto const position : record.owned)
            AppendValue(owned, position);
        AppendBlock(bytes, owned);
    }
    AppendValue(bytes, RecordKind::End);
    return bytes;
}

std::vector<Fields*> FindFieldLists(Fields& fields)
{
    std::vector<Fields*> lists{&fields};
    // Goes by index because the list grows during the walk. The pointers lead into the fields
    // themselves, so they hold only until a list of fields or of nested lists is resized.
    for (std::size_t next = 0; next < lists.size(); ++next) {
        for (auto& field : *lists[next]) {
            for (auto& nested : field.nested)
                lists.push_back(&nested);
        }
    }
    return lists;
}

std::uint32_t Graft(Records& records, Records const& donor, std::uint32_t position)
{
    // The map of copies starts empty, so objects are shared within one call, while a second call
    // copies them again.
    return Grafter{records, donor, {}}.Copy(position);
}

} // namespace Fuzzing
