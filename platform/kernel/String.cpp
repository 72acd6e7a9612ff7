/*
 * Converts between UTF-8 and code points, and builds text from numbers and numbered formats.
 * Decoder and encoder share CountTrailingBytes, so both agree on the length of a character, and
 * malformed input becomes ReplacementCharacter instead of an error.
 */
#include "platform/kernel/String.h"

#include <bit>
#include <charconv>

namespace Kernel {
namespace {

int CountTrailingBytes(char32_t value)
{
    return (value >= 0x80) + (value >= 0x800) + (value >= 0x10000);
}

} // namespace

// The text must not be empty: front() is unchecked.
char32_t TakeCharacter(std::string_view& utf8)
{
    auto const lead = static_cast<unsigned char>(utf8.front());
    utf8.remove_prefix(1);
    if (lead < 0x80)
        return lead;
    // 0xE2 starts with three one bits, so two bytes follow; a stray continuation byte gives 0 and
    // 0xF8 gives 4, both refused.
    int const trailing = std::countl_one(lead) - 1;
    if (trailing < 1 || trailing > 3)
        return ReplacementCharacter;

    char32_t value = lead & (0x3F >> trailing);
    for (int i = 0; i < trailing; ++i) {
        // The byte that breaks the sequence stays in the text, since it may start the next
        // character.
        if (utf8.empty() || (utf8.front() & 0xC0) != 0x80)
            return ReplacementCharacter;
        value = value << 6 | (utf8.front() & 0x3F);
        utf8.remove_prefix(1);
    }
    // Overlong forms fail here: C0 80 yields 0, which needs no trailing byte but had one.
    return IsScalarValue(value) && CountTrailingBytes(value) == trailing ? value : ReplacementCharacter;
}

std::u32string ToUtf32(std::string_view utf8)
{
    std::u32string text;
    while (!utf8.empty())
        text += TakeCharacter(utf8);
    return text;
}

String ToUtf8(std::u32string_view text)
{
    constexpr unsigned leadBits[] = {0x00, 0xC0, 0xE0, 0xF0};
    String utf8;
    for (char32_t value : text) {
        if (!IsScalarValue(value))
            value = ReplacementCharacter;
        int trailing = CountTrailingBytes(value);
        utf8 += static_cast<char>(leadBits[trailing] | value >> 6 * trailing);
        while (trailing-- > 0)
            utf8 += static_cast<char>(0x80 | (value >> 6 * trailing & 0x3F));
    }
    return utf8;
}

String ToStringT(double value)
{
    char digits[32];
    return {digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr};
}

void AppendFormatVT(String& text, std::string_view format, std::vector<String> const& arguments)
{
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            // For %0 the index wraps to a huge value, so it stays as written, like a number
            // without an argument.
            if (auto const index = static_cast<std::size_t>(format[i + 1] - '1'); index < arguments.size()) {
                text += arguments[index];
                ++i;
                continue;
            }
        }
        text += format[i];
    }
}

} // namespace Kernel
