/*
 * Finds which landmarks a run of glyphs holds, or files where each stands. FindLandmarks can stop
 * early, while Outline::Add takes every glyph in turn and GetLandmarks answers from what it filed.
 * Both count a table's paragraphs as Tables alone, whatever their style.
 */
#include "platform/story/Outline.h"

#include "platform/kernel/Cast.h"
#include "platform/story/CrossReference.h"

#include <algorithm>

namespace Story {
namespace {

Landmarks OfParagraph(ParagraphAtts const& atts)
{
    if (atts.toc)
        return static_cast<Landmarks>(Landmark::Tables);
    return atts.styleName.empty() ? 0 : static_cast<Landmarks>(Landmark::Headings);
}

} // namespace

Landmarks FindLandmarks(std::span<FormattedGlyph const> glyphs)
{
    Landmarks found = 0;
    for (auto const& glyph : glyphs) {
        if (auto const* const paragraphAtts = glyph.GetParagraphAtts())
            found |= OfParagraph(*paragraphAtts);
        if (found == AllLandmarks)
            break;
    }
    return found;
}

Landmarks Outline::GetLandmarks() const
{
    Landmarks found = tocParagraphs.empty() ? 0 : static_cast<Landmarks>(Landmark::Tables);
    // Paragraphs without a style are filed under the empty name, which makes no heading.
    if (std::ranges::any_of(paragraphsByStyle, [](auto const& style) { return !style.first.empty(); }))
        found |= static_cast<Landmarks>(Landmark::Headings);
    return found;
}

void Outline::Add(FormattedGlyph const& glyph)
{
    auto const index = m_next++;
    if (CachedInterfaceCast<AnchorGlyph>(glyph.GetGlyph()))
        anchors.push_back(index);
    auto const* const paragraphAtts = glyph.GetParagraphAtts();
    if (!paragraphAtts)
        return;
    // The glyph with paragraph attributes ends its paragraph, and the next begins just past it:
    // ends at 4 and 9 give 0 to 5 and 5 to 10.
    SelectionRange const range{std::exchange(m_paragraphBegin, index + 1), index + 1};
    if (paragraphAtts->toc)
        tocParagraphs.push_back({range, paragraphAtts});
    else
        paragraphsByStyle[paragraphAtts->styleName].push_back(range);
}

} // namespace Story
