/*
 * Sorts characters and texts by their Unicode properties, largely through ICU: case, words,
 * direction, white space and what may go into a file. Texts that ICU handles whole pass through
 * ToIcu into UTF-16, while positions given back count code points. The tests for separators,
 * controls and noncharacters are plain ranges kept here, and ToWrittenText decides through
 * IsWrittenAsItIs, so the two cannot disagree.
 */
#include "platform/story/Unicode.h"

#include "platform/kernel/Exception.h"
#include "platform/story/Glyph.h"

#include <algorithm>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace Story {
namespace {

icu::UnicodeString ToIcu(std::u32string_view text)
{
    icu::UnicodeString result;
    for (char32_t const character : text)
        result.append(static_cast<UChar32>(character));
    return result;
}

bool IsSeparator(char32_t c)
{
    constexpr char32_t nextLine = 0x85, paragraphSeparator = 0x2029;
    return (c >= U'\n' && c <= U'\r') || c == nextLine || c == LineSeparator || c == paragraphSeparator;
}

/// C0 and C1 controls but the tab, and the delete character.
bool IsControl(char32_t c)
{
    return (c < U' ' && c != U'\t') || (c >= 0x7F && c <= 0x9F);
}

bool IsNoncharacter(char32_t c)
{
    // The mask finds the last two code points of every plane: 0x1FFFF & 0xFFFE is 0xFFFE, as it is
    // for 0x1FFFE.
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

} // namespace

std::u32string ToWrittenText(std::u32string_view text)
{
    std::u32string written;
    written.reserve(text.size());
    for (char32_t const c : text) {
        // The separator test has to come before anything is dropped, since a carriage return is a
        // control character too. What passes none of the three tests, such as U+0007, is left out.
        if (IsWrittenAsItIs(c))
            written += c;
        else if (!Kernel::IsScalarValue(c))
            written += Kernel::ReplacementCharacter;
        else if (IsSeparator(c))
            written += LineSeparator;
    }
    return written;
}

bool IsWrittenAsItIs(char32_t c)
{
    return Kernel::IsScalarValue(c) && (c == LineSeparator || !IsSeparator(c)) && !IsControl(c) && !IsNoncharacter(c);
}

bool IsRightToLeft(std::u32string_view text)
{
    // Counts the isolates that are open, since strong characters inside them have no say. An
    // isolate with Hebrew in it, closed and followed by "a", takes this to 1 and back to 0, and
    // the "a" then decides for left to right.
    int isolates = 0;
    for (char32_t const c : text) {
        if (!Kernel::IsScalarValue(c))
            continue;
        switch (u_charDirection(static_cast<UChar32>(c))) {
        case U_LEFT_TO_RIGHT_ISOLATE:
        case U_RIGHT_TO_LEFT_ISOLATE:
        case U_FIRST_STRONG_ISOLATE:
            ++isolates;
            break;
        case U_POP_DIRECTIONAL_ISOLATE:
            // A closing character without an opening one is ignored; a negative count would hide
            // the strong characters after it.
            isolates = std::max(0, isolates - 1);
            break;
        case U_LEFT_TO_RIGHT:
            if (isolates == 0)
                return false;
            break;
        case U_RIGHT_TO_LEFT:
        case U_RIGHT_TO_LEFT_ARABIC:
            if (isolates == 0)
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

bool IsRightToLeftLanguage(std::string_view tag)
{
    UErrorCode status = U_ZERO_ERROR;
    auto const locale =
        icu::Locale::forLanguageTag(icu::StringPiece(tag.data(), static_cast<int32_t>(tag.size())), status);
    // A tag that ICU reports a failure for counts as left to right.
    return U_SUCCESS(status) && locale.isRightToLeft();
}

std::vector<TextSpan> FindWords(std::u32string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> const breaks(
        icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        throw Kernel::Exception("The rules for word boundaries cannot be loaded");
    auto const units = ToIcu(text);
    breaks->setText(units);

    std::vector<TextSpan> words;
    std::size_t begin = 0;
    for (auto from = breaks->first(), to = breaks->next(); to != icu::BreakIterator::DONE;
         from = to, to = breaks->next()) {
        // ICU's boundaries are in UTF-16 units. For U+1D400, a space and "b", the first span is
        // units 0 to 2 but one character, so "b" is given as 2 to 3.
        auto const end = begin + static_cast<std::size_t>(units.countChar32(from, to - from));
        // The status belongs to the span that ends at the boundary just returned; spaces and
        // punctuation lie below this limit.
        if (breaks->getRuleStatus() >= UBRK_WORD_NONE_LIMIT)
            words.push_back({begin, end});
        begin = end;
    }
    return words;
}

Kernel::String FoldCase(std::string_view text)
{
    Kernel::String folded;
    return ToIcu(Kernel::ToUtf32(text)).foldCase().toUTF8String(folded);
}

std::u32string ToUpperCase(std::u32string_view text)
{
    Kernel::String upper;
    return Kernel::ToUtf32(ToIcu(text).toUpper(icu::Locale::getRoot()).toUTF8String(upper));
}

bool IsEqualNoCase(std::string_view a, std::string_view b)
{
    // Folding is full, so "straße" equals "STRASSE" although their lengths differ.
    return FoldCase(a) == FoldCase(b);
}

bool IsWhiteSpace(char32_t c)
{
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

Kernel::String Trim(std::string_view text)
{
    auto const characters = Kernel::ToUtf32(text);
    std::u32string_view rest = characters;
    // A text of nothing but white space is used up here, which is why both loops test for an empty
    // rest.
    while (!rest.empty() && IsWhiteSpace(rest.back()))
        rest.remove_suffix(1);
    while (!rest.empty() && IsWhiteSpace(rest.front()))
        rest.remove_prefix(1);
    return Kernel::ToUtf8(rest);
}

} // namespace Story
