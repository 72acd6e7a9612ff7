/*
 * Notes each change to a story as an index with the passage removed and the passage inserted
 * there. Undo and Redo swap the two through Story::Splice, and Follow carries a position through
 * the same edits. The order of the list matters, since each index counts in the text as the edits
 * before it left it.
 */
#include "platform/story/EditLog.h"

#include "platform/kernel/Properties.h"
#include "platform/kernel/Rollback.h"

namespace Story {

void EditLog::Record(Story& story, std::function<void()> const& edit)
{
    struct Recording
    {
        // Runs even if the edit throws, so the story does not go on writing to this log.
        ~Recording() { log = nullptr; }
        EditLog*& log;
    };
    // The assignment yields the story's own pointer, which the member then refers to and clears.
    Recording const recording{story.m_log = this};
    edit();
}

void EditLog::Add(std::size_t index, Passage removed, Passage inserted)
{
    m_edits.push_back({index, std::move(removed), std::move(inserted)});
}

namespace {

/// Every edit or none: one that does not fit the story takes back those before it and refuses the step, as an edit that
/// a limit does not allow does.
template <class Edit, class Apply>
void ApplyWhole(Edit edit, Edit end, Apply const& apply, std::string_view refusal)
{
    bool fits = true;
    {
        // Leaving this scope without Commit takes back the edits already applied. Refuse is called
        // only after that, so that it reaches the rollback around the whole step.
        Kernel::Rollback rollback;
        for (; edit != end; ++edit) {
            if (!(fits = apply(*edit)))
                break;
        }
        if (fits)
            rollback.Commit();
    }
    if (!fits)
        Kernel::Rollback::Refuse(refusal);
}

} // namespace

// Goes backwards, so that each index meets the text it was noted for.
void EditLog::Undo(Story& story) const
{
    ApplyWhole(
        m_edits.rbegin(), m_edits.rend(),
        [&](Edit const& edit) { return story.Splice(edit.index, edit.inserted.glyphs.size(), edit.removed); },
        "A text edit is not undone: its stored log does not fit the story\n");
}

void EditLog::Redo(Story& story) const
{
    ApplyWhole(
        m_edits.begin(), m_edits.end(),
        [&](Edit const& edit) { return story.Splice(edit.index, edit.removed.glyphs.size(), edit.inserted); },
        "A text edit is not redone: its stored log does not fit the story\n");
}

// For an edit at 10 that replaces 5 glyphs by 1, index 20 becomes 16, index 13 lay in the removed
// text and is held at 11, and index 4 stays.
std::size_t EditLog::Follow(std::size_t index) const
{
    for (auto const& edit : m_edits) {
        auto const oldEnd = edit.index + edit.removed.glyphs.size();
        auto const newEnd = edit.index + edit.inserted.glyphs.size();
        index = index >= oldEnd ? index - oldEnd + newEnd : std::min<std::size_t>(index, newEnd);
    }
    return index;
}

void EditLog::Save(Kernel::OutSerialiser& out) const
{
    SaveClassArrayProperty(out, "Edts"_tag, m_edits);
}

bool EditLog::Load(Kernel::InSerialiser const& in)
{
    LoadClassArrayProperty(in, "Edts"_tag, m_edits);
    return true;
}

void EditLog::Edit::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Indx"_tag, index);
    SaveClassProperty(out, "Remd"_tag, removed);
    SaveClassProperty(out, "Insd"_tag, inserted);
}

bool EditLog::Edit::Load(Kernel::InSerialiser const& in)
{
    LoadClassProperty(in, "Remd"_tag, removed);
    LoadClassProperty(in, "Insd"_tag, inserted);
    return in.LoadType("Indx"_tag, index);
}

} // namespace Story
