#pragma once

#include "platform/story/CrossReference.h"
#include "platform/story/Position.h"

#include <map>

namespace EPub {

/// The places in the exported text that links can lead to: anchors, and the starts of the printed pages.
class CORVANE_API AnchorRegistry
{
public:
    struct Target
    {
        Kernel::String document;
        Kernel::String id;
        Story::StoryPos position;
        Kernel::Counted<Story::AnchorData const> anchor; ///< Empty for a page.
        Kernel::String pageNumber;
    };

    void RegisterAnchor(Kernel::String const& document, Kernel::Counted<Story::AnchorData const> anchor,
                        Story::StoryPos const& position);
    /// Each page at most once.
    void RegisterPage(Kernel::String const& document, int index, Kernel::String const& number,
                      Story::StoryPos const& position);

    /// In the order of registration.
    std::vector<Target> const& GetTargets() const { return m_targets; }
    std::vector<Target const*> GetTargetsAt(Story::StoryPos const& position) const;
    /// The index of the first position of the story at or after this one that has a target; none is the maximum.
    std::size_t FindNextTarget(Story::StoryPos const& position) const;
    /// Null when the anchor is not among those registered.
    Target const* FindAnchor(Story::CrossReferenceGlyph const& reference) const;

private:
    void Add(Target target);

    std::vector<Target> m_targets;
    std::map<Story::Story const*, std::multimap<std::size_t, std::size_t>> m_targetsByPosition;
};

} // namespace EPub
