#pragma once

#include "platform/document/selection/SelectionChange.h"
#include "platform/document/selection/SelectionCommandBase.h"
#include "platform/document/selection/TextSelection.h"
#include "platform/document/text/StoryChangeReport.h"
#include "platform/story/EditLog.h"

/// The base of the commands that edit selected text. It records whatever EditStory does, undoes and redoes it, and
/// keeps the document's selection on the text that it was on.
class CORVANE_API StoryEditCommand : public SelectionCommandBase
{
public:
    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    /// A story may run over many spreads.
    bool CanOnlyOperateOnCurrentSpread() const override { return false; }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    using SelectionCommandBase::SelectionCommandBase;

    /// Called by Do once for each selected story, with the ranges of all its selected frames: at least one.
    virtual void EditStory(TextNode& node, Story::Selection const& selected) = 0;

    /// Whether the step changed any story. It rests on the record, which is saved, so a command loaded with its
    /// history answers as it did when it was done.
    bool EditedText() const;

    /// For Do: makes a selection current as part of this step.
    void Select(Kernel::Counted<Selection const> selection);

private:
    struct StoryEdits
    {
        Kernel::Counted<TextNode> node;
        Story::EditLog log;

        static Kernel::ClassUID GetClassUID() { return "StEd"_tag; }
        void Save(Kernel::OutSerialiser& out) const;
        bool Load(Kernel::InSerialiser const& in);
    };

    void Replay(void (Story::EditLog::*step)(Story::Story&) const);
    void MoveSelectionWithText(StoryEdits const& edits);

    std::vector<StoryEdits> m_edits;
    SelectionChange m_selections; ///< Empty when the selection stayed as it was.
    StoryChangeReport m_report;
};
