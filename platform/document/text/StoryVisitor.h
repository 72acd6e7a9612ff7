#pragma once

#include "platform/document/DOMVisitor.h"
#include "platform/document/TextNode.h"

#include <unordered_set>

/// Tells whether a story has been met before, perhaps through another of its frames.
class VisitedStories
{
public:
    /// Notes the story as visited.
    bool HasVisitedStory(StoryInterface const& text) { return !m_stories.insert(&text.GetStory()).second; }
    void clear() { m_stories.clear(); }

private:
    std::unordered_set<Story::Story const*> m_stories;
};

/// Visits each story below a node once, through the first of its frames in document order.
class CORVANE_API StoryVisitor : public DOMVisitorT<StoryVisitor>
{
public:
    /// One text node for each story within the root, in document order, from the registry of text frames: no walk of
    /// the tree.
    /// The kind may narrow the frames to those of RegisteredKind::TextWithObjects.
    static std::vector<Kernel::Counted<TextNode>> FindStories(Node& root,
                                                              RegisteredKind kind = RegisteredKind::TextFrames);
    /// The same for the stories that hold the landmark, in the same order.
    static std::vector<Kernel::Counted<TextNode>> FindStories(Node& root, Story::Landmark landmark);
    /// Hands each of those stories to ReceiveStory.
    void VisitStories(Node& root, RegisteredKind kind = RegisteredKind::TextFrames);

    bool Receive(Kernel::NonCounted<TextNode> node);

protected:
    StoryVisitor() { AddTranslator<TextNode>(); }
    virtual void ReceiveStory(TextNode& node) = 0;

private:
    VisitedStories m_visited;
};
