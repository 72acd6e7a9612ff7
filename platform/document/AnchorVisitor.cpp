/*
 * Collects, in story order, the anchor glyphs that carry data, each with the story and index where
 * it stands.
 */
#include "platform/document/AnchorVisitor.h"

void AnchorVisitor::ReceiveStory(TextNode& node)
{
    auto const& story = node.GetStory();
    for (std::size_t index = 0; index < story.GetLength(); ++index) {
        auto const* const glyph = CachedInterfaceCast<Story::AnchorGlyph>(&story.GetGlyph(index));
        if (glyph && glyph->GetAnchorData())
            m_anchors.push_back({glyph->GetAnchorData(), {story, index}});
    }
}
