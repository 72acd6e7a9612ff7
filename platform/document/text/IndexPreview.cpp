/*
 * Collects the index marks of some stories by topic in one pass, and notes each story's revision
 * to tell later whether the result still holds. A mark is kept as node and glyph rather than as a
 * position, so its place is looked up only when a selection is asked for.
 */
#include "platform/document/text/IndexPreview.h"

Kernel::Counted<Selection const> TextBookmark::GetSelection() const
{
    // A glyph found at 7 is selected as the range from 7 to 8, whose end is exclusive.
    if (auto const index = m_node->GetStory().Find(*m_glyph))
        return SelectText(m_node, {{*index, *index + 1}});
    return Kernel::MakeCounted<Selection>();
}

IndexPreview::IndexPreview(std::vector<Kernel::Counted<TextNode>> const& stories) : m_revisions(GetRevisions(stories))
{
    for (auto const& node : stories) {
        auto const& story = node->GetStory();
        for (auto const index : story.FindObjectGlyphs()) {
            if (auto const* const mark = CachedInterfaceCast<Story::IndexMarkGlyph>(&story.GetGlyph(index)))
                m_marks[mark->GetTopic()].emplace_back(node, mark);
        }
    }
}

std::vector<IndexMarkPreview> IndexPreview::GetMarksForTopic(Story::IndexTopic const* topic) const
{
    auto const found = m_marks.find(topic);
    return found != m_marks.end() ? found->second : std::vector<IndexMarkPreview>();
}

bool IndexPreview::IsCurrent(std::vector<Kernel::Counted<TextNode>> const& stories) const
{
    // Nodes and revisions are compared pair by pair, so the same stories in another order do not
    // count as current.
    return m_revisions == GetRevisions(stories);
}

IndexPreview::Revisions IndexPreview::GetRevisions(std::vector<Kernel::Counted<TextNode>> const& stories)
{
    Revisions revisions;
    for (auto const& node : stories)
        revisions.emplace_back(node, node->GetStory().GetRevision());
    return revisions;
}
