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

/// The class of a paragraph style: the name with every character that a CSS identifier allows, and the others as
/// their code in hexadecimal between tildes, so that distinct names give distinct classes.
Kernel::String ToClassName(std::string_view name);

/// Whether the text is a language tag that BCP 47 calls well-formed.
CORVANE_API bool IsWellFormedLanguageTag(std::string_view tag);

/// The identifier with hyphens for underscores, when that is well-formed; "und", for undetermined, otherwise.
CORVANE_API Kernel::String GetLanguageTag(Story::Language const* language);

/// A style sheet as both books and pages can hold it: in UTF-8 and without an encoding rule, since it is written in
/// UTF-8, and without the characters that XML cannot hold.
Kernel::String CleanStyleSheet(std::string_view rules);

Kernel::String ToBase64(Kernel::ByteSpan bytes);

} // namespace EPub
