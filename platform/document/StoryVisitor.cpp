#include "platform/document/StoryVisitor.h"

std::vector<Kernel::Counted<TextNode>> StoryVisitor::FindStories(Node& root)
{
    VisitedStories visited;
    std::vector<Kernel::Counted<TextNode>> nodes;
    for (auto* const member : root.ListRegistered(RegisteredKind::TextFrames)) {
        auto* const node = CachedInterfaceCast<TextNode>(member);
        if (node && !visited.HasVisitedStory(*node))
            nodes.emplace_back(node);
    }
    return nodes;
}

void StoryVisitor::VisitStories(Node& root)
{
    for (auto const& node : FindStories(root)) {
        if (IsAborted())
            return;
        if (!m_visited.HasVisitedStory(*node))
            ReceiveStory(*node);
    }
}

bool StoryVisitor::Receive(Kernel::NonCounted<TextNode> node)
{
    if (!m_visited.HasVisitedStory(*node))
        ReceiveStory(*node);
    return false;
}

std::vector<Kernel::Counted<TextNode>> StoryVisitor::FindStories(Node& root, Story::Landmark landmark)
{
    auto stories = FindStories(root);
    std::erase_if(stories,
                  [&](Kernel::Counted<TextNode> const& node) { return !node->GetTextFlow()->Holds(landmark); });
    return stories;
}
