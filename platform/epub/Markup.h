#pragma once

#include "platform/kernel/Stream.h"
#include "platform/story/Language.h"

// Pieces of XML that the exporters share.
namespace EPub {

/// Without the characters that XML cannot hold.
Kernel::String ToXmlCharacters(std::string_view text);
/// The same, fit for content and for attributes.
Kernel::String Escape(std::string_view text);

/// The pattern with %1 to %9 replaced by the arguments, escaped.
Kernel::String Markup(std::string_view pattern, std::initializer_list<Kernel::String> arguments);

/// With a hyphen for all but ASCII letters, digits and underscores: safe as a file name, a URL and a CSS class.
Kernel::String ToPlainName(std::string_view name);

/// Without the folders, of any system, and the extension.
Kernel::String GetFileStem(std::string_view path);

/// The class of a paragraph style as exporters commonly give it, which a rule can name as the style's name reads: the
/// name with a hyphen for each white space and for each other character that a class cannot hold as it stands.
/// Distinct names may share a class; the exact name selects one style alone.
Kernel::String ToClassName(std::string_view name);

/// The attribute that holds a paragraph style's exact name, for a rule that selects that style alone.
inline constexpr char const* ExactStyleAttribute = "data-style";

/// A paragraph style's exact name as its attribute holds it: the name itself, unless it holds a character that a page
/// cannot carry as it stands (a control character, a noncharacter or U+FFFD) or bytes that are not UTF-8. Each of
/// those is written as U+FFFD, its bytes in hexadecimal and a semicolon, so that distinct names never share a value.
Kernel::String ToExactName(std::string_view name);

/// A text of the book or the page, such as its title, as it is written: as readers show it, without the white space at
/// either end. Empty when nothing would show, where a fallback serves as for an empty text.
Kernel::String ToWrittenValue(std::string_view text);

/// Whether the text is a language tag that BCP 47 calls well-formed.
CORVANE_API bool IsWellFormedLanguageTag(std::string_view tag);

/// The identifier with hyphens for underscores, when that is well-formed; "und", for undetermined, otherwise.
CORVANE_API Kernel::String GetLanguageTag(Story::Language const* language);

/// A style sheet as both books and pages can hold it: in UTF-8 and without an encoding rule, since it is written in
/// UTF-8, and without the characters that XML cannot hold.
Kernel::String CleanStyleSheet(std::string_view rules);

Kernel::String ToBase64(Kernel::ByteSpan bytes);

} // namespace EPub
