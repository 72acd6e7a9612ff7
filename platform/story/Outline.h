#pragma once

#include "platform/story/Story.h"

#include <span>
#include <unordered_map>

namespace Story {

/// What tables of contents look for in a story, as bits: a story that holds none of one is not read for it.
enum class Landmark : std::uint8_t
{
    Tables = 1,
    /// Paragraphs of a named style outside tables, which a table may list.
    Headings = 2,
};
using Landmarks = std::uint8_t;
inline constexpr Landmarks AllLandmarks = 3;
constexpr bool Holds(Landmarks landmarks, Landmark landmark)
{
    return (landmarks & static_cast<Landmarks>(landmark)) != 0;
}

/// Those that the glyphs hold.
CORVANE_API Landmarks FindLandmarks(std::span<FormattedGlyph const> glyphs);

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
    Landmarks GetLandmarks() const;

private:
    std::size_t m_next = 0;
    std::size_t m_paragraphBegin = 0;
};

} // namespace Story
