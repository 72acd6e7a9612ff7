/*
 * Records link targets in order of registration and finds them by position or by cross reference.
 * The targets stand in one vector, and a map for each story leads from a glyph index to places in
 * that vector; Add fills both. Returned pointers lead into the vector, so a later registration may
 * invalidate them.
 */
#include "platform/epub/AnchorRegistry.h"

#include <limits>

namespace EPub {

void AnchorRegistry::RegisterAnchor(Kernel::String const& document, Kernel::Counted<Story::AnchorData const> anchor,
                                    Story::StoryPos const& position)
{
    // The number counts all targets, pages included: after one anchor and one page the next is
    // "anchor3". Targets are never removed, so no number comes twice.
    Add({document, "anchor" + std::to_string(m_targets.size() + 1), position, std::move(anchor), {}});
}

void AnchorRegistry::RegisterPage(Kernel::String const& document, int index, Kernel::String const& number,
                                  Story::StoryPos const& position)
{
    Add({document, "page" + std::to_string(index + 1), position, nullptr, number});
}

void AnchorRegistry::Add(Target target)
{
    // The size before push_back is the new target's place, and its position must be read before
    // the target is moved from.
    m_targetsByPosition[&target.position.GetStory()].emplace(target.position.GetIndex(), m_targets.size());
    m_targets.push_back(std::move(target));
}

std::vector<AnchorRegistry::Target const*> AnchorRegistry::GetTargetsAt(Story::StoryPos const& position) const
{
    std::vector<Target const*> targets;
    if (auto const story = m_targetsByPosition.find(&position.GetStory()); story != m_targetsByPosition.end()) {
        for (auto [entry, end] = story->second.equal_range(position.GetIndex()); entry != end; ++entry)
            targets.push_back(&m_targets[entry->second]);
    }
    return targets;
}

std::size_t AnchorRegistry::FindNextTarget(Story::StoryPos const& position) const
{
    auto const story = m_targetsByPosition.find(&position.GetStory());
    if (story == m_targetsByPosition.end())
        return std::numeric_limits<std::size_t>::max();
    auto const next = story->second.lower_bound(position.GetIndex());
    // The position itself counts: with targets at 5 and 12, asking from 5 gives 5, from 6 gives
    // 12, and from 13 the maximum.
    return next != story->second.end() ? next->first : std::numeric_limits<std::size_t>::max();
}

AnchorRegistry::Target const* AnchorRegistry::FindAnchor(Story::CrossReferenceGlyph const& reference) const
{
    auto const found = std::ranges::find_if(
        m_targets, [&](Target const& target) { return target.anchor && reference.RefersTo(*target.anchor); });
    return found != m_targets.end() ? &*found : nullptr;
}

} // namespace EPub
