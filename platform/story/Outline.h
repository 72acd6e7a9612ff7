#pragma once

#include "platform/story/Story.h"

#include <unordered_map>

namespace Story {

/// Where a story's paragraphs of each style, its tables of contents and its anchors stand, so that a table of
/// contents or a cross-reference reads only what it lists. A story finds it in one pass over its glyphs, for one
/// revision; since no two states of a story share a revision, it cannot be kept past the text that it describes.
struct CORVANE_API Outline
{
    std::uint64_t revision = 0;
    /// The paragraphs outside tables of contents, by the name of their style, in the order of the text.
    std::unordered_map<Kernel::String, std::vector<SelectionRange>> paragraphsByStyle;
    /// The paragraphs of tables of contents, in the order of the text.
    std::vector<Paragraph> tocParagraphs;
    /// The indices of the anchor glyphs.
    std::vector<std::size_t> anchors;

    /// Takes the glyphs in order, from the first.
    void Add(FormattedGlyph const& glyph);

private:
    std::size_t m_next = 0;
    std::size_t m_paragraphBegin = 0;
};

} // namespace Story
