#pragma once

#include "platform/story/Glyph.h"
#include "platform/story/Language.h"

#include <map>

/// The texts that a document puts into generated text, such as "see also", by language and key.
class CORVANE_API LocalisableStringManager
{
public:
    /// Empty when none is set for exactly this language; no language is a language of its own.
    Story::GlyphString GetString(Story::Language const* language, Kernel::String const& key) const;
    /// As above, but "en" also serves for "en-GB".
    Story::GlyphString LookupString(Story::Language const* language, Kernel::String const& key) const;
    /// An empty text removes the entry.
    void SetString(Story::Language const* language, Kernel::String const& key, Story::GlyphString const& text);

    static Kernel::ClassUID GetClassUID() { return "LStr"_tag; }
    void Save(Kernel::OutSerialiser& out) const;
    bool Load(Kernel::InSerialiser const& in);

private:
    using LanguageAndKey = std::pair<Kernel::String, Kernel::String>;

    std::map<LanguageAndKey, Story::GlyphString> m_strings;
};

/// The keys of the texts that stand between the parts of a generated index.
struct UpdateIndexCommand
{
    static constexpr char const* AfterTopicTag = "Index.AfterTopic";
    static constexpr char const* BetweenListItemsTag = "Index.BetweenListItems";
    static constexpr char const* BetweenRangesTag = "Index.BetweenRanges";
    static constexpr char const* BeforeCrossReferencesTag = "Index.BeforeCrossReferences";
    static constexpr char const* SeeTag = "Index.See";
    static constexpr char const* SeeAlsoTag = "Index.SeeAlso";
    static constexpr char const* AfterCrossReferencesTag = "Index.AfterCrossReferences";
};
