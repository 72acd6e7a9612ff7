#include "platform/stock/StoryEditCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/document/NodeProperties.h"
#include "platform/kernel/Properties.h"

#include <algorithm>

namespace {

struct SelectedStory
{
    TextNode* node = nullptr;
    std::vector<Story::SelectionRange> ranges;
};

std::vector<SelectedStory> GroupByStory(Selection const& selection)
{
    std::vector<SelectedStory> stories;
    std::unordered_map<Story::Story const*, std::size_t> places;
    for (auto const& item : selection) {
        auto* const node = CachedInterfaceCast<TextNode>(item->GetSelectable());
        auto const selected = MakeStorySelection(*item);
        for (auto const& range : selected.GetRanges()) {
            auto const place = places.try_emplace(&node->GetStory(), stories.size()).first->second;
            if (place == stories.size())
                stories.push_back({node});
            stories[place].ranges.push_back(range.GetIndices());
        }
    }
    return stories;
}

/// The same item unless its selected text has moved.
Kernel::Counted<SelectionItem const> Follow(SelectionItem const& item, Story::Story const& story,
                                            Story::EditLog const& log)
{
    auto const* const text = CachedInterfaceCast<StoryInterface>(item.GetSelectable());
    auto const* const selected = GetTextSubSelection(item);
    if (!text || !selected || &text->GetStory() != &story)
        return &item;

    auto ranges = selected->GetRanges();
    for (auto& range : ranges)
        range = {log.Follow(range.begin), log.Follow(range.end)};
    if (ranges == selected->GetRanges())
        return &item;
    auto const moved = item.CloneMutable();
    SetTextSubSelection(*moved, Kernel::MakeCounted<TextSelection>(std::move(ranges)));
    return moved;
}

} // namespace

void StoryEditCommand::Do()
{
    SelectionCommandBase::Do();
    m_edits.clear();
    m_selections = {};
    m_report.clear();
    for (auto const& selected : GroupByStory(*GetSelection())) {
        auto& edits = m_edits.emplace_back(StoryEdits{selected.node});
        auto& story = selected.node->GetMutableStory();
        m_report.Track(*selected.node, [&] {
            edits.log.Record(story, [&] { EditStory(*selected.node, {story, selected.ranges}); });
        });
        MoveSelectionWithText(edits);
    }
}

void StoryEditCommand::Undo()
{
    SelectionCommandBase::Undo();
    Replay(&Story::EditLog::Undo);
}

void StoryEditCommand::Redo()
{
    SelectionCommandBase::Redo();
    Replay(&Story::EditLog::Redo);
}

void StoryEditCommand::Replay(void (Story::EditLog::*step)(Story::Story&) const)
{
    // Each log is of another story, so their order does not matter.
    m_report.clear();
    for (auto const& edits : m_edits)
        m_report.Track(*edits.node, [&] { (edits.log.*step)(edits.node->GetMutableStory()); });
    m_selections.Apply(*this);
}

bool StoryEditCommand::EditedText() const
{
    return std::ranges::any_of(m_edits, [](StoryEdits const& edits) { return !edits.log.IsEmpty(); });
}

void StoryEditCommand::Select(Kernel::Counted<Selection const> selection)
{
    auto const first = m_selections.oldSelection;
    m_selections.Select(*this, std::move(selection));
    if (first)
        m_selections.oldSelection = first;
}

void StoryEditCommand::MoveSelectionWithText(StoryEdits const& edits)
{
    auto const current = GetDocumentController()->GetSelection();
    Selection::Items items;
    for (auto const& item : *current)
        items.push_back(Follow(*item, edits.node->GetStory(), edits.log));
    if (!std::equal(items.begin(), items.end(), current->begin()))
        Select(Kernel::MakeCounted<Selection>(std::move(items)));
}

void StoryEditCommand::Notify(Kernel::NotificationList& notifications)
{
    m_report.Notify(*this, notifications);
    if (m_selections.newSelection)
        m_selections.Notify(*this, notifications);
}

void StoryEditCommand::Save(Kernel::OutSerialiser& out) const
{
    SaveClassArrayProperty(out, "@Edt"_tag, m_edits);
    m_selections.Save(out);
    SelectionCommandBase::Save(out);
}

bool StoryEditCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadClassArrayProperty(in, "@Edt"_tag, m_edits);
    m_selections.Load(in);
    return SelectionCommandBase::Load(in, store, version);
}

void StoryEditCommand::StoryEdits::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Node"_tag, node);
    log.Save(out);
}

bool StoryEditCommand::StoryEdits::Load(Kernel::InSerialiser const& in)
{
    LoadNodeProperty(in, "Node"_tag, node, NodeKind::Content);
    return node && log.Load(in);
}
