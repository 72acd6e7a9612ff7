#pragma once

#include "platform/story/Attributes.h"
#include "platform/story/Glyph.h"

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

} // namespace Story
