#include "platform/epub/Markup.h"

#include <algorithm>
#include <functional>

namespace EPub {

using Kernel::String;

String ToXmlCharacters(std::string_view text)
{
    auto characters = Kernel::ToUtf32(text);
    std::erase_if(characters,
                  [](char32_t c) { return (c < U' ' && c != U'\t' && c != U'\n') || c == 0xFFFE || c == 0xFFFF; });
    return Kernel::ToUtf8(characters);
}

String Escape(std::string_view text)
{
    String escaped;
    for (char const c : ToXmlCharacters(text))
        escaped += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;" : String(1, c);
    return escaped;
}

String Markup(std::string_view pattern, std::initializer_list<String> arguments)
{
    std::vector<String> escaped;
    std::ranges::transform(arguments, std::back_inserter(escaped), Escape);
    String markup;
    Kernel::AppendFormatVT(markup, pattern, escaped);
    return markup;
}

String ToPlainName(std::string_view name)
{
    auto const isPlain = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    String plain(name);
    std::ranges::replace_if(plain, std::not_fn(isPlain), '-');
    return plain;
}

String GetFileStem(std::string_view path)
{
    auto const name = path.substr(path.find_last_of("/\\") + 1);
    return String(name.substr(0, name.rfind('.')));
}

String GetLanguageTag(Story::Language const* language)
{
    auto tag = ToPlainName(Story::Language::GetIdentifier(language));
    std::ranges::replace(tag, '_', '-');
    return tag.empty() ? "und" : tag;
}

String ToBase64(Kernel::ByteSpan bytes)
{
    constexpr std::string_view digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    String text;
    for (std::size_t start = 0; start < bytes.size(); start += 3) {
        auto const count = std::min<std::size_t>(3, bytes.size() - start);
        std::uint32_t group = 0;
        for (std::size_t i = 0; i < 3; ++i)
            group = group << 8 | (i < count ? bytes[start + i] : 0);
        for (std::size_t i = 0; i < 4; ++i)
            text += i <= count ? digits[group >> (18 - 6 * i) & 0x3F] : '=';
    }
    return text;
}

} // namespace EPub
