#pragma once

#include "platform/kernel/String.h"

#include <cstdint>
#include <optional>

namespace Kernel {

/// Four characters in one value, the first in the most significant byte. Case matters.
enum class IDTag : std::uint32_t
{};

/// Identifies a serialisable class, as a tag identifies a saved field.
using ClassUID = IDTag;

constexpr std::optional<IDTag> ParseTag(std::string_view text)
{
    if (text.size() != sizeof(IDTag))
        return std::nullopt;
    std::uint32_t value = 0;
    for (char const character : text)
        value = value << 8 | static_cast<unsigned char>(character);
    return IDTag{value};
}

/// For messages: bytes that are not printable become '?'.
inline String ToString(IDTag tag)
{
    String text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        auto const character = static_cast<char>(static_cast<std::uint32_t>(tag) >> shift);
        text += character >= ' ' && character <= '~' ? character : '?';
    }
    return text;
}

/// The text of a tag literal. Anything but four characters does not compile.
struct TagLiteral
{
    constexpr TagLiteral(char const (&text)[sizeof(IDTag) + 1]) : tag(*ParseTag({text, sizeof(IDTag)})) {}

    IDTag tag;
};

} // namespace Kernel

template <Kernel::TagLiteral Literal>
constexpr Kernel::IDTag operator""_tag()
{
    return Literal.tag;
}
