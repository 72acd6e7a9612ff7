#pragma once

#include "framework/SelectionCommand.h"
#include "framework/SubCommands.h"
#include "platform/document/text/StoryChangeReport.h"
#include "platform/document/text/StoryVisitor.h"
#include "platform/story/CrossReference.h"

namespace Commands {

/// Gives the cross-references in the selected text a new presentation, a new target or both, and updates their text.
class CORVANE_API ChangeCrossReferenceCommand
    : public SelectionCommandWithSingleInterface<ChangeCrossReferenceCommand, StoryInterface>
{
    CORVANE_SERIALISABLE(ChangeCrossReferenceCommand)

    ChangeCrossReferenceCommand() = default;
    /// Empty attributes leave the presentation alone, and an empty anchor the target.
    ChangeCrossReferenceCommand(Story::CrossReferenceTargetType targetType,
                                Kernel::Counted<Story::CrossReferenceAtt const> att,
                                Kernel::Counted<Story::AnchorData> anchor, bool isAnchorDetached,
                                Kernel::Counted<Selection const> selection);

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Edit Cross-Reference"); }
    Kernel::Counted<DocumentCommand> Clone() const override;
    bool IsUnsupportedBeta() const override { return !m_newAtt || m_oldUiScales.empty(); }
    bool ShouldOperateOnMasterItems() const override { return true; }
    /// Undo must meet the glyphs in the order in which Do recorded them.
    bool DoInReverse() const override { return false; }

    void PostLoad(Kernel::NonCounted<DocumentController> controller) override;
    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    void BeginPhase();
    void ReceiveInterface(Kernel::NonCounted<StoryInterface> text) override;
    void Record(Story::CrossReferenceGlyph const& glyph);
    void Apply(Story::CrossReferenceGlyph& glyph, TextNode const& frame) const;
    void Restore(Story::CrossReferenceGlyph& glyph, std::size_t index) const;

    Story::CrossReferenceTargetType m_newTargetType = Story::CrossReferenceTargetType::Anchor;
    Kernel::Counted<Story::CrossReferenceAtt const> m_newAtt;
    Kernel::Counted<Story::AnchorData> m_newAnchor;
    bool m_newAnchorDetached = false;

    // One entry for each glyph, in the order of the visit.
    std::vector<Story::CrossReferenceTargetType> m_oldTargetTypes;
    std::vector<Kernel::Counted<Story::AnchorData>> m_oldAnchors;
    std::vector<Kernel::Counted<Story::CrossReferenceAtt const>> m_oldAtts;
    std::vector<bool> m_oldAnchorsDetached;
    std::vector<Raster::AffineTransform::Params> m_oldUiScales;
    SubCommands<> m_update; ///< At most one.

    // The state of the present phase.
    StoryChangeReport m_report;
    VisitedStories m_visited;
    std::size_t m_glyphCounter = 0;
    MutableSelection m_changedText;
};

} // namespace Commands
