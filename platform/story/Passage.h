#pragma once

#include "platform/story/Attributes.h"
#include "platform/story/Glyph.h"

#include <span>

namespace Story {

/// A glyph with its formatting. The break that ends a paragraph, and only that, holds the paragraph's attributes.
struct FormattedGlyph
{
    Kernel::Counted<Glyph> glyph;
    Kernel::Counted<GlyphAtts const> atts;
    Kernel::Counted<ParagraphAtts const> paragraphAtts;
};

/// Formatted text, as edits take it out of a story and put it back. It is saved as runs of equal attributes.
struct CORVANE_API Passage
{
    std::vector<FormattedGlyph> glyphs;

    static Kernel::ClassUID GetClassUID() { return "Pass"_tag; }
    void Save(Kernel::OutSerialiser& out) const;
    bool Load(Kernel::InSerialiser const& in);
};

/// Saves glyphs as a Passage of all of them, from the parts in which they lie, without copying them.
class CORVANE_API PassageWriter
{
public:
    explicit PassageWriter(std::size_t glyphs) { m_text.Reserve(glyphs); }

    void Add(std::span<FormattedGlyph const> glyphs);
    void Save(Kernel::OutSerialiser& out) const;

private:
    struct Run
    {
        std::uint64_t length = 0;
        GlyphAtts const* atts = nullptr;
    };

    SavedGlyphs m_text;
    std::vector<Run> m_runs;
    std::vector<ParagraphAtts const*> m_paragraphs;
};

} // namespace Story
