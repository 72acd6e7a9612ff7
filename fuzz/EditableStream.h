#pragma once

#include "platform/kernel/PropType.h"
#include "platform/kernel/Stream.h"

/// The framing of docs/stream-format.md taken apart, so that an edit need not mind lengths and positions. The Parse
/// functions throw Kernel::LoadException.
namespace Fuzzing {

struct Field
{
    Kernel::IDTag tag{};
    Kernel::PropType type{};
    /// Of a nested class, or an array of them, only the identifier and version.
    Kernel::Bytes content;
    std::vector<std::vector<Field>> nested;
};

using Fields = std::vector<Field>;

struct Record
{
    Kernel::ClassUID type{};
    /// For an object of the document, which has none of the members below.
    std::optional<std::uint32_t> existing;
    std::uint16_t version = 1;
    Fields fields;
    std::vector<std::uint32_t> owned;
};

using Records = std::vector<Record>;

Records ParseStream(Kernel::ByteSpan stream);
Kernel::Bytes JoinStream(Records const& records);

/// The list itself and every list nested in it.
std::vector<Fields*> FindFieldLists(Fields& fields);

/// Appends one of the donor's objects with all that it refers to, and returns its new position.
std::uint32_t Graft(Records& records, Records const& donor, std::uint32_t position);

} // namespace Fuzzing
