/*
 * Turns arbitrary text into forms that a page, a style sheet or a file name can hold. Markup is
 * the usual way in: it escapes its arguments through Escape, which first drops what XML cannot
 * carry through ToXmlCharacters. The other functions derive class names, exact names, language
 * tags, cleaned rules and Base64. They keep no state, and most answer unusable input with a
 * substitute or an empty string.
 */
#include "platform/epub/Markup.h"

#include "platform/story/Unicode.h"

#include <algorithm>
#include <array>
#include <functional>

namespace EPub {

using Kernel::String;

String ToXmlCharacters(std::string_view text)
{
    auto characters = Kernel::ToUtf32(text);
    // A carriage return goes too, so a CR LF pair becomes a single line feed. XML 1.0 does not
    // admit the other characters even as references.
    std::erase_if(characters,
                  [](char32_t c) { return (c < U' ' && c != U'\t' && c != U'\n') || c == 0xFFFE || c == 0xFFFF; });
    return Kernel::ToUtf8(characters);
}

// The apostrophe stays as it is, so attributes must stand in double quotes. Going byte by byte is
// enough, because the bytes of a longer UTF-8 character never equal one of these signs.
String Escape(std::string_view text)
{
    String escaped;
    for (char const c : ToXmlCharacters(text))
        escaped += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;" : String(1, c);
    return escaped;
}

// Only the arguments are escaped. The pattern goes out as written, so it should be fixed markup
// and text belongs in the arguments; finished markup passed as an argument would show as text.
String Markup(std::string_view pattern, std::initializer_list<String> arguments)
{
    std::vector<String> escaped;
    std::ranges::transform(arguments, std::back_inserter(escaped), Escape);
    String markup;
    Kernel::AppendFormatVT(markup, pattern, escaped);
    return markup;
}

// Works on bytes, so the length stays the same and a letter of two bytes, such as é, becomes two
// hyphens. Dots and slashes are replaced as well, which leaves no path in the result.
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
    // Without a slash the search gives npos, and adding 1 wraps it to 0, so the whole path is the
    // name. Without a dot the name stays whole; the stem of .css is empty.
    auto const name = path.substr(path.find_last_of("/\\") + 1);
    return String(name.substr(0, name.rfind('.')));
}

namespace {

/// Calls the visitor with each character and the bytes that it takes, and whether a page carries it as it stands.
template <class Visitor>
void VisitCharacters(std::string_view text, Visitor const& visit)
{
    while (!text.empty()) {
        auto const rest = text;
        // Shortens the text by the character read, so the difference from the earlier view is that
        // character's bytes.
        char32_t const c = Kernel::TakeCharacter(text);
        auto const bytes = rest.substr(0, rest.size() - text.size());
        // A malformed sequence reads as U+FFFD too, which must not stand for it; an attribute reads a tab as a space.
        bool const isCarried = c != Kernel::ReplacementCharacter && c != U'\t' && Story::IsWrittenAsItIs(c);
        visit(c, bytes, isCarried);
    }
}

} // namespace

// A space would split the attribute into two classes, so it becomes a hyphen. Heading 1 and
// Heading/1 both give Heading-1; ToExactName tells them apart.
String ToClassName(std::string_view name)
{
    String className;
    VisitCharacters(name, [&](char32_t c, std::string_view bytes, bool isCarried) {
        bool const isKept = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
                            c == U'-' || c == U'_' || (c >= 0x80 && isCarried && !Story::IsWhiteSpace(c));
        className += isKept ? bytes : "-";
    });
    return className;
}

// A character that a page would not carry becomes the marker, its bytes in hexadecimal and a
// semicolon; a tab gives the marker and 09;. The marker character itself is also written this way,
// so in the result it always begins such a sequence and different names stay different.
String ToExactName(std::string_view name)
{
    constexpr std::string_view marker = "\xEF\xBF\xBD", hexadecimal = "0123456789ABCDEF";
    String exact;
    VisitCharacters(name, [&](char32_t, std::string_view bytes, bool isCarried) {
        if (isCarried) {
            exact += bytes;
            return;
        }
        exact += marker;
        for (char const byte : bytes) {
            // A plain char may be negative, and its shifted value would then index outside the
            // digits.
            auto const value = static_cast<unsigned char>(byte);
            exact += {hexadecimal[value >> 4], hexadecimal[value & 0xF]};
        }
        exact += ';';
    });
    return exact;
}

// Trimming comes last, so that white space left at the ends by the conversion goes too. The result
// may be empty, which callers test for.
String ToWrittenValue(std::string_view text)
{
    return Story::Trim(Kernel::ToUtf8(Story::ToWrittenText(Kernel::ToUtf32(text))));
}

namespace {

bool IsAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// Of the given lengths, and only of letters, digits or both.
bool IsSubtag(std::string_view subtag, std::size_t shortest, std::size_t longest, bool (*isAllowed)(char))
{
    return subtag.size() >= shortest && subtag.size() <= longest && std::ranges::all_of(subtag, isAllowed);
}

bool IsAlphanumeric(char c)
{
    return IsAlpha(c) || IsDigit(c);
}

/// The tags from before the grammar that it does not describe.
bool IsIrregular(std::string_view tag)
{
    // The rules below would refuse these: i-ami begins with a single letter, and sgn-BE-FR has two
    // regions.
    constexpr std::array<std::string_view, 17> irregular = {
        "en-GB-oed", "i-ami", "i-bnn", "i-default", "i-enochian", "i-hak",     "i-klingon", "i-lux",    "i-mingo",
        "i-navajo",  "i-pwn", "i-tao", "i-tay",     "i-tsu",      "sgn-BE-FR", "sgn-BE-NL", "sgn-CH-DE"};
    auto const lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::any_of(
        irregular, [&](std::string_view known) { return std::ranges::equal(known, tag, {}, lower, lower); });
}

} // namespace

// Checks only the form of a tag, not whether its parts are registered. The subtags are read from
// left to right, each optional part taking what fits, and the tag passes if nothing is left over.
// For zh-cmn-Hans-CN these are language, extension, script and region.
bool IsWellFormedLanguageTag(std::string_view tag)
{
    if (IsIrregular(tag))
        return true;
    std::vector<std::string_view> subtags;
    for (std::size_t start = 0;;) {
        // Empty pieces are kept, so en--US yields an empty subtag in the middle, which no rule
        // takes and which makes the tag fail.
        auto const end = std::min(tag.find('-', start), tag.size());
        subtags.push_back(tag.substr(start, end - start));
        if (end == tag.size())
            break;
        start = end + 1;
    }
    std::size_t at = 0;
    // Past the end this gives an empty view, which the rules refuse because they ask for at least
    // one character. So they need no bounds check of their own.
    auto const next = [&]() { return at < subtags.size() ? subtags[at] : std::string_view(); };
    auto const take = [&](std::size_t shortest, std::size_t longest, bool (*isAllowed)(char)) {
        bool const taken = IsSubtag(next(), shortest, longest, isAllowed);
        at += taken;
        return taken;
    };
    auto const takePrivateUse = [&]() {
        if (next() != "x" && next() != "X")
            return false;
        std::size_t const singleton = at++;
        while (take(1, 8, IsAlphanumeric)) {
        }
        // An x with nothing behind it does not count, and left unread it makes the final
        // comparison fail.
        if (at == singleton + 1)
            at = singleton; // which leaves it unread
        return at > singleton;
    };

    if (takePrivateUse())
        return at == subtags.size();
    if (IsSubtag(next(), 2, 3, IsAlpha)) {
        ++at;
        // Up to three extensions, and only behind a language of two or three letters.
        for (int extensions = 0; extensions < 3 && take(3, 3, IsAlpha); ++extensions) {
        }
    } else if (!take(4, 8, IsAlpha)) {
        return false;
    }
    take(4, 4, IsAlpha); // script
    if (!take(2, 2, IsAlpha))
        take(3, 3, IsDigit); // region
    // A variant of four characters must begin with a digit, which tells it from a script: in
    // de-1996 the script and region rules pass 1996 by, and it is taken here.
    auto const isVariant = [](std::string_view subtag) {
        return IsSubtag(subtag, 5, 8, IsAlphanumeric) ||
               (IsSubtag(subtag, 4, 4, IsAlphanumeric) && IsDigit(subtag.front()));
    };
    while (isVariant(next()))
        ++at;
    auto const isSingleton = [](std::string_view subtag) {
        return IsSubtag(subtag, 1, 1, IsAlphanumeric) && subtag != "x" && subtag != "X";
    };
    // In en-u-ca-gregory, u opens an extension that holds ca and gregory. Its parts have at least
    // two characters, so the next single one ends it. The x is excluded because it opens the
    // private part, which comes last.
    while (isSingleton(next())) {
        ++at;
        std::size_t const first = at;
        while (take(2, 8, IsAlphanumeric)) {
        }
        if (at == first)
            return false;
    }
    takePrivateUse();
    return at == subtags.size();
}

// Turns en_US into en-US. Anything that is still not a tag, an empty identifier included, becomes
// und, the standard tag for an undetermined language, so the result is never empty.
String GetLanguageTag(Story::Language const* language)
{
    auto tag = Story::Language::GetIdentifier(language);
    std::ranges::replace(tag, '_', '-');
    return IsWellFormedLanguageTag(tag) ? tag : "und";
}

// The result is UTF-8, so a charset rule from the source may no longer hold and is dropped. The
// byte order mark has to go first, because the rule is looked for only at the very start. If the
// rule has no semicolon, npos + 1 wraps to 0 and nothing is removed.
String CleanStyleSheet(std::string_view rules)
{
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF", charsetRule = "@charset \"";
    String spaced(rules);
    // This must precede ToXmlCharacters, which would delete both characters and join the words on
    // either side.
    std::ranges::replace_if(
        spaced, [](char c) { return c == '\r' || c == '\f'; }, '\n'); // XML cannot hold them
    auto const text = ToXmlCharacters(spaced);
    std::string_view rest = text;
    if (rest.starts_with(byteOrderMark))
        rest.remove_prefix(byteOrderMark.size());
    // Where it may stand, the rule is these bytes exactly, up to the first semicolon.
    if (rest.starts_with(charsetRule))
        rest.remove_prefix(std::min(rest.size(), rest.find(';') + 1));
    return String(rest);
}

String ToBase64(Kernel::ByteSpan bytes)
{
    constexpr std::string_view digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    String text;
    for (std::size_t start = 0; start < bytes.size(); start += 3) {
        // The last group may hold one or two bytes. Zeros fill it up to 24 bits, count + 1 digits
        // are written and equals signs complete the four: the single byte 0x4D gives the values 19
        // and 16, hence TQ==.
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
