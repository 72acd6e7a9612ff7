#pragma once

#include "platform/stock/StoryEditCommand.h"
#include "platform/story/Index.h"

/// The base of the commands that put other glyphs in the place of selected text.
class CORVANE_API BaseReplaceTextCommand : public StoryEditCommand
{
public:
    enum class SelectNewText
    {
        No = 0,
        Yes = 1,
    };

    void Do() override;
    /// The selection does not matter, since replacing text changes it.
    bool CanMerge(Kernel::Counted<Command const> later) const override { return DocumentCommand::CanMerge(later); }

protected:
    explicit BaseReplaceTextCommand(Kernel::Counted<Selection const> selection = {})
        : StoryEditCommand(std::move(selection))
    {}

    void SetSelectNewText(SelectNewText select) { m_selectNewText = select; }

    /// Returns the ranges of the new text, which matter only to a command that selects it.
    virtual Story::StoryRanges ReplaceText(Story::Story& story, Story::StoryRanges const& ranges) = 0;

private:
    void EditStory(TextNode& node, Story::Selection const& selected) final;

    SelectNewText m_selectNewText = SelectNewText::No;
    Selection::Items m_newText; ///< Only during Do.
};

/// Deletes the selected text; a caret deletes nothing.
class CORVANE_API DeleteTextCommand : public BaseReplaceTextCommand
{
    CORVANE_SERIALISABLE(DeleteTextCommand)

    explicit DeleteTextCommand(Kernel::Counted<Selection const> selection = {})
        : BaseReplaceTextCommand(std::move(selection))
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Delete Text"); }

private:
    Story::StoryRanges ReplaceText(Story::Story& story, Story::StoryRanges const& ranges) override;
};

/// Turns the fields in the selected text into the text that they show.
class CORVANE_API ExpandFieldGlyphCommand : public BaseReplaceTextCommand
{
    CORVANE_SERIALISABLE(ExpandFieldGlyphCommand)

    explicit ExpandFieldGlyphCommand(Kernel::Counted<Selection const> selection = {})
        : BaseReplaceTextCommand(std::move(selection))
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Expand Field"); }

private:
    Story::StoryRanges ReplaceText(Story::Story& story, Story::StoryRanges const& ranges) override;
};

/// Puts a mark in front of the selected text, provided that its topic is in the index.
class CORVANE_API InsertIndexMarkCommand : public BaseReplaceTextCommand
{
    CORVANE_SERIALISABLE(InsertIndexMarkCommand)

    InsertIndexMarkCommand(Kernel::Counted<Story::IndexTopic const> topic, Kernel::String styleName,
                           Kernel::Counted<Selection const> selection)
        : BaseReplaceTextCommand(std::move(selection)), m_topic(std::move(topic)), m_styleName(std::move(styleName))
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Insert Index Mark"); }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    InsertIndexMarkCommand() = default;

    Story::StoryRanges ReplaceText(Story::Story& story, Story::StoryRanges const& ranges) override;

    Kernel::Counted<Story::IndexTopic const> m_topic;
    Kernel::String m_styleName;
};
