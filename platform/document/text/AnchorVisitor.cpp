#include "platform/document/text/AnchorVisitor.h"

#include "platform/story/Outline.h"

std::vector<AnchorInstance> AnchorVisitor::FindAnchors(Node& root)
{
    AnchorVisitor visitor;
    for (auto const& node : FindStories(root, RegisteredKind::TextWithObjects))
        visitor.ReceiveStory(*node);
    return std::move(visitor.m_anchors);
}

void AnchorVisitor::ReceiveStory(TextNode& node)
{
    auto const& story = node.GetStory();
    for (auto const index : story.GetOutline()->anchors) {
        if (index >= story.GetLength())
            continue;
        if (auto const& anchor = static_cast<Story::AnchorGlyph const&>(story.GetGlyph(index)).GetAnchorData())
            m_anchors.push_back({anchor, {story, index}});
    }
}
