#pragma once

#include "platform/document/text/StoryVisitor.h"
#include "platform/story/CrossReference.h"

/// An anchor where it stands in a story.
struct AnchorInstance
{
    Kernel::Counted<Story::AnchorData const> anchor;
    Story::StoryPos position;
};

/// Finds the anchors in the stories of a node and its descendants.
class CORVANE_API AnchorVisitor : public StoryVisitor
{
public:
    /// Those of the stories within the root, in document order, reading only the stories that hold glyphs without a
    /// character.
    static std::vector<AnchorInstance> FindAnchors(Node& root);

    std::vector<AnchorInstance> const& GetAnchors() const { return m_anchors; }

private:
    void ReceiveStory(TextNode& node) override;

    std::vector<AnchorInstance> m_anchors;
};
