/*
 * Finds the stories below a node from its registered frames, keeping the first frame met for each.
 * VisitStories and Receive share one set of visited stories, so a story reached both ways is still
 * handed to ReceiveStory once.
 */
#include "platform/document/text/StoryVisitor.h"

std::vector<Kernel::Counted<TextNode>> StoryVisitor::FindStories(Node& root, RegisteredKind kind)
{
    // This set is local, so that finding a story does not mark it as visited for VisitStories.
    VisitedStories visited;
    std::vector<Kernel::Counted<TextNode>> nodes;
    for (auto* const member : root.ListRegistered(kind)) {
        auto* const node = CachedInterfaceCast<TextNode>(member);
        if (node && !visited.HasVisitedStory(*node))
            nodes.emplace_back(node);
    }
    return nodes;
}

void StoryVisitor::VisitStories(Node& root, RegisteredKind kind)
{
    for (auto const& node : FindStories(root, kind)) {
        if (IsAborted())
            return;
        // The question also notes the story as visited, so it comes after the test for an abort.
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
    auto stories = FindStories(root, TextNode::GetKindOf(landmark));
    std::erase_if(stories,
                  [&](Kernel::Counted<TextNode> const& node) { return !node->GetTextFlow()->Holds(landmark); });
    return stories;
}
