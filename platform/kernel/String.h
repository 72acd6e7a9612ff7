#pragma once

#include "platform/kernel/Export.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Kernel {

struct TEncUtf8
{
    using Char = char;
};

template <class Encoding>
using StringT = std::basic_string<typename Encoding::Char>;

/// The string of names, paths and values.
using String = StringT<TEncUtf8>;

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

/// A code point that is a character: not a surrogate, and within Unicode.
constexpr bool IsScalarValue(char32_t value)
{
    return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

/// Takes the first character off the text. A malformed sequence, a surrogate or a value beyond Unicode is taken whole
/// and gives U+FFFD.
char32_t TakeCharacter(std::string_view& utf8);

/// Malformed sequences, surrogates and values beyond Unicode become U+FFFD.
CORVANE_API std::u32string ToUtf32(std::string_view utf8);
CORVANE_API String ToUtf8(std::u32string_view text);

/// The shortest text that reads back as the same number, whatever the locale.
CORVANE_API String ToStringT(double value);

/// Appends the format with %1 to %9 replaced by the arguments.
CORVANE_API void AppendFormatVT(String& text, std::string_view format, std::vector<String> const& arguments);

/// A text for the user, with the context under which a host looks up its translation.
class LocalisedString
{
public:
    LocalisedString() = default;
    LocalisedString(String text, String context) : m_text(std::move(text)), m_context(std::move(context)) {}

    /// A text that is shown as it stands: it has no context, so nothing translates it.
    static LocalisedString CreateFakeFromString(String text) { return {std::move(text), {}}; }

    String const& ToString() const { return m_text; }
    String const& GetContext() const { return m_context; }

    bool operator==(LocalisedString const&) const = default;

private:
    String m_text;
    String m_context;
};

} // namespace Kernel
