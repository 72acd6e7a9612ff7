/*
 * Keeps glyph strings in a map by language identifier and key, and saves each as an entry with
 * both beside its text. Lookups return an empty string when nothing is found, and setting an empty
 * string erases the entry, so callers need no separate test for presence.
 */
#include "platform/document/text/LocalisableStringManager.h"

#include "platform/kernel/Properties.h"

Story::GlyphString LocalisableStringManager::GetString(Story::Language const* language, Kernel::String const& key) const
{
    auto const found = m_strings.find({Story::Language::GetIdentifier(language), key});
    return found != m_strings.end() ? found->second : Story::GlyphString();
}

Story::GlyphString LocalisableStringManager::LookupString(Story::Language const* language,
                                                          Kernel::String const& key) const
{
    auto const exact = GetString(language, key);
    auto const identifier = Story::Language::GetIdentifier(language);
    // For "en-GB" the part before the first hyphen is "en", which is tried when the exact text is
    // empty. Without a hyphen, substr keeps the whole identifier, and the second lookup uses that
    // identifier again.
    return exact.empty() ? GetString(Story::Language::Make(identifier.substr(0, identifier.find('-'))), key) : exact;
}

void LocalisableStringManager::SetString(Story::Language const* language, Kernel::String const& key,
                                         Story::GlyphString const& text)
{
    LanguageAndKey const place{Story::Language::GetIdentifier(language), key};
    if (text.empty())
        m_strings.erase(place);
    else
        m_strings[place] = text;
}

void LocalisableStringManager::Save(Kernel::OutSerialiser& out) const
{
    out.SaveClassArray("Strs"_tag, "Entr"_tag, 1, m_strings, [](Kernel::OutSerialiser& nested, auto const& entry) {
        nested.SaveType("Lang"_tag, entry.first.first);
        nested.SaveType("Key "_tag, entry.first.second);
        entry.second.Save(nested);
    });
}

bool LocalisableStringManager::Load(Kernel::InSerialiser const& in)
{
    for (auto const& nested : in.LoadClasses("Strs"_tag, "Entr"_tag).value_or(Kernel::ClassList())) {
        LanguageAndKey place;
        nested.LoadType("Lang"_tag, place.first);
        nested.LoadType("Key "_tag, place.second);
        // Loading stops at the first text that cannot be read; the entries read before it stay in
        // the map.
        if (!m_strings[place].Load(nested))
            return false;
    }
    return true;
}
