#include "platform/document/StoryVisitor.h"

namespace {

/// The first of each story's frames among the members, which come in document order.
std::vector<Kernel::Counted<TextNode>> FirstFrames(std::vector<Node*> const& members)
{
    VisitedStories visited;
    std::vector<Kernel::Counted<TextNode>> nodes;
    for (auto* const member : members) {
        auto* const node = CachedInterfaceCast<TextNode>(member);
        if (node && !visited.HasVisitedStory(*node))
            nodes.emplace_back(node);
    }
    return nodes;
}

} // namespace

std::vector<Kernel::Counted<TextNode>> StoryVisitor::FindStories(Node& root)
{
    return FirstFrames(root.ListRegistered(RegisteredKind::TextFrames));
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
    // Every frame of a story that may hold the landmark is a member, so the first member is the story's first frame.
    auto stories = FirstFrames(root.ListRegistered(TextNode::GetKindOf(landmark)));
    std::erase_if(stories,
                  [&](Kernel::Counted<TextNode> const& node) { return !node->GetTextFlow()->Holds(landmark); });
    return stories;
}
