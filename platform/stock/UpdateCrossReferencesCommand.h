#pragma once

#include "platform/document/text/AnchorVisitor.h"
#include "platform/stock/StoryEditCommand.h"

#include <optional>

/// Brings what the cross-references in the selected text show up to date. Every glyph keeps its index.
class CORVANE_API UpdateCrossReferencesCommand : public StoryEditCommand
{
    CORVANE_SERIALISABLE(UpdateCrossReferencesCommand)

    explicit UpdateCrossReferencesCommand(Kernel::Counted<Selection const> selection = {})
        : StoryEditCommand(std::move(selection))
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Update Cross-References"); }
    void Do() override;

private:
    void EditStory(TextNode& node, Story::Selection const& selected) override;

    /// The document's anchors, found once for all the stories that Do edits: it moves no glyph.
    std::optional<std::vector<AnchorInstance>> m_anchors;
};
