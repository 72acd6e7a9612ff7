#include "platform/story/Outline.h"

#include "platform/kernel/Cast.h"
#include "platform/story/CrossReference.h"

namespace Story {

void Outline::Add(FormattedGlyph const& glyph)
{
    auto const index = m_next++;
    if (CachedInterfaceCast<AnchorGlyph>(glyph.glyph.Get()))
        anchors.push_back(index);
    if (!glyph.paragraphAtts)
        return;
    SelectionRange const range{std::exchange(m_paragraphBegin, index + 1), index + 1};
    if (glyph.paragraphAtts->toc)
        tocParagraphs.push_back({range, glyph.paragraphAtts});
    else
        paragraphsByStyle[glyph.paragraphAtts->styleName].push_back(range);
}

} // namespace Story
