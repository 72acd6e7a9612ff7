#pragma once

#include "platform/kernel/String.h"

#include <vector>

/// What text editing needs to know of Unicode.
namespace Story {

/// Positions in a text; the end lies outside.
struct TextSpan
{
    std::size_t begin = 0;
    std::size_t end = 0;
};

/// The words and numbers of a text, in order, without the spaces and punctuation between them.
std::vector<TextSpan> FindWords(std::u32string_view text);

/// A form in which texts that differ only in case are equal.
CORVANE_API Kernel::String FoldCase(std::string_view text);
CORVANE_API bool IsEqualNoCase(std::string_view a, std::string_view b);

/// The full upper-case mapping of the root locale, which may lengthen the text: "straße" becomes "STRASSE".
CORVANE_API std::u32string ToUpperCase(std::u32string_view text);

/// White space as Unicode has it, the separators included.
bool IsWhiteSpace(char32_t c);

/// Without the white space at either end.
CORVANE_API Kernel::String Trim(std::string_view text);

/// A story's text as every writer puts it into a file, so that plain text, RTF and HTML agree. Whatever is not a
/// character becomes U+FFFD; each separator that word processors break a line at (carriage return, vertical tab, form
/// feed, next line, a line feed inside a text, and the line and paragraph separators) becomes a LineSeparator; the
/// other control characters and the noncharacters, which readers show as nothing or as a box, are left out. Tabs and
/// everything else stay.
CORVANE_API std::u32string ToWrittenText(std::u32string_view text);
/// Whether ToWrittenText keeps the character as it is.
bool IsWrittenAsItIs(char32_t c);

/// Whether the first strong character outside isolates runs right to left. Text without one runs left to right.
CORVANE_API bool IsRightToLeft(std::u32string_view text);

/// Whether the script of a language tag, or else the usual script of its language, runs right to left.
CORVANE_API bool IsRightToLeftLanguage(std::string_view tag);

} // namespace Story
