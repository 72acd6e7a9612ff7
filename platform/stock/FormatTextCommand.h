#pragma once

#include "platform/stock/StoryEditCommand.h"

/// Applies a change of formatting to the selected text, whose nodes need not be in the document yet.
class CORVANE_API FormatTextCommand : public StoryEditCommand
{
    CORVANE_SERIALISABLE(FormatTextCommand)

    explicit FormatTextCommand(Kernel::Counted<Story::Delta const> delta = {},
                               Kernel::Counted<Selection const> selection = {})
        : StoryEditCommand(std::move(selection)), m_delta(std::move(delta))
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Format Text"); }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    void EditStory(TextNode& node, Story::Selection const& selected) override;

    Kernel::Counted<Story::Delta const> m_delta;
};
