#include "platform/document/StoryVisitor.h"

std::vector<Kernel::Counted<TextNode>> StoryVisitor::FindStories(Node& root)
{
    struct Collector : StoryVisitor
    {
        void ReceiveStory(TextNode& node) override { nodes.emplace_back(&node); }
        std::vector<Kernel::Counted<TextNode>> nodes;
    };
    Collector collector;
    collector.Visit(&root);
    return std::move(collector.nodes);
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
