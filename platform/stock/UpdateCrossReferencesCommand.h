#pragma once

#include "platform/stock/StoryEditCommand.h"

/// Brings what the cross-references in the selected text show up to date. Every glyph keeps its index.
class CORVANE_API UpdateCrossReferencesCommand : public StoryEditCommand
{
    CORVANE_SERIALISABLE(UpdateCrossReferencesCommand)

    explicit UpdateCrossReferencesCommand(Kernel::Counted<Selection const> selection = {})
        : StoryEditCommand(std::move(selection))
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Update Cross-References"); }

private:
    void EditStory(TextNode& node, Story::Selection const& selected) override;
};
