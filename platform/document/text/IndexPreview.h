#pragma once

#include "platform/document/selection/TextSelection.h"
#include "platform/story/IndexMarkGlyph.h"

/// The place of one glyph, which it follows through edits of the story.
class CORVANE_API TextBookmark
{
public:
    TextBookmark(Kernel::Counted<TextNode> node, Kernel::Counted<Story::Glyph const> glyph)
        : m_node(std::move(node)), m_glyph(std::move(glyph))
    {}

    /// The glyph where it stands now; a selection of nothing once it has left the story.
    Kernel::Counted<Selection const> GetSelection() const;

private:
    Kernel::Counted<TextNode> m_node;
    Kernel::Counted<Story::Glyph const> m_glyph;
};

using IndexMarkPreview = TextBookmark;

/// The index marks of a document's stories, by topic.
class CORVANE_API IndexPreview : public virtual Kernel::Countable
{
public:
    explicit IndexPreview(std::vector<Kernel::Counted<TextNode>> const& stories);

    /// In the order of the text.
    std::vector<IndexMarkPreview> GetMarksForTopic(Story::IndexTopic const* topic) const;

    /// False when these are other stories than it was made from, or one has been edited since.
    bool IsCurrent(std::vector<Kernel::Counted<TextNode>> const& stories) const;

private:
    using Revisions = std::vector<std::pair<Kernel::Counted<TextNode>, std::uint64_t>>;
    static Revisions GetRevisions(std::vector<Kernel::Counted<TextNode>> const& stories);

    std::unordered_map<Story::IndexTopic const*, std::vector<IndexMarkPreview>> m_marks;
    Revisions m_revisions;
};
