#pragma once

#include "framework/SelectionCommand.h"
#include "platform/document/TextNode.h"
#include "platform/document/editing/ObjectReplacementCommandHelper.h"
#include "platform/document/selection/SelectionChange.h"

namespace Commands {

/// Replaces each selected text frame by art text that looks the same: one node per column, grouped if there are
/// several.
class CORVANE_API ConvertToArtTextCommand : public SelectionCommand<ConvertToArtTextCommand>,
                                            public ObjectReplacementCommandHelper
{
    CORVANE_SERIALISABLE(ConvertToArtTextCommand)

    ConvertToArtTextCommand() { AddTranslators<FrameTextNode>(); }

    /// Looks at the first selected frame: captions and linked frames cannot be converted.
    static bool CanApplyTo(Kernel::Counted<Selection const> const& selection);

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Convert to Art Text"); }
    Kernel::Counted<DocumentCommand> Clone() const override { return Kernel::MakeCounted<ConvertToArtTextCommand>(); }
    bool CanOnlyOperateOnCurrentSpread() const override { return false; }
    bool GetKeepChildrenLEGACY() const override { return true; }

    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;
    void Receive(Kernel::NonCounted<FrameTextNode> frame);

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    void DoReplaceObject(FrameTextNode& frame);

    Kernel::Counted<MutableSelection> m_replacements; ///< Only during Do.
    SelectionChange m_selections;
};

} // namespace Commands
