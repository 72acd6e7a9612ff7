#include "platform/story/Outline.h"

#include "platform/kernel/Cast.h"
#include "platform/story/CrossReference.h"

namespace Story {

void Outline::Add(FormattedGlyph const& glyph)
{
    auto const index = m_next++;
    if (CachedInterfaceCast<AnchorGlyph>(glyph.GetGlyph()))
        anchors.push_back(index);
    auto const* const paragraphAtts = glyph.GetParagraphAtts();
    if (!paragraphAtts)
        return;
    SelectionRange const range{std::exchange(m_paragraphBegin, index + 1), index + 1};
    if (paragraphAtts->toc)
        tocParagraphs.push_back({range, paragraphAtts});
    else
        paragraphsByStyle[paragraphAtts->styleName].push_back(range);
}

} // namespace Story
