#pragma once

#include "platform/story/Story.h"

namespace Story {

/// What was done to a story, so that it can be undone and redone exactly.
class CORVANE_API EditLog
{
public:
    /// Runs `edit` and notes every change that it makes to the story.
    void Record(Story& story, std::function<void()> const& edit);

    /// Each makes every edit or none: one that does not fit the story, which only a stored log can hold, takes back
    /// those before it and refuses the step through the open rollback.
    void Undo(Story& story) const;
    void Redo(Story& story) const;

    /// Whether the edit changed nothing that reached the story.
    bool IsEmpty() const { return m_edits.empty(); }

    /// Where a place in the text has gone through the edits.
    std::size_t Follow(std::size_t index) const;

    static Kernel::ClassUID GetClassUID() { return "ELog"_tag; }
    void Save(Kernel::OutSerialiser& out) const;
    bool Load(Kernel::InSerialiser const& in);

private:
    friend class Story;

    struct Edit
    {
        std::uint64_t index = 0;
        Passage removed;
        Passage inserted;

        static Kernel::ClassUID GetClassUID() { return "Edit"_tag; }
        void Save(Kernel::OutSerialiser& out) const;
        bool Load(Kernel::InSerialiser const& in);
    };

    void Add(std::size_t index, Passage removed, Passage inserted);

    std::vector<Edit> m_edits;
};

} // namespace Story
