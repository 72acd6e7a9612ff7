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

/// "und" for no language.
Kernel::String GetLanguageTag(Story::Language const* language);

Kernel::String ToBase64(Kernel::ByteSpan bytes);

} // namespace EPub
