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
Kernel::String FoldCase(std::string_view text);
CORVANE_API bool IsEqualNoCase(std::string_view a, std::string_view b);

/// The full upper-case mapping of the root locale, which may lengthen the text: "straße" becomes "STRASSE".
CORVANE_API std::u32string ToUpperCase(std::u32string_view text);

/// Without the white space at either end.
CORVANE_API Kernel::String Trim(std::string_view text);

} // namespace Story
