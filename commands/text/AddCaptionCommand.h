#pragma once

#include "platform/document/TextNode.h"
#include "platform/document/editing/ChangeResult.h"
#include "platform/stock/AddChildNodesCommand.h"

namespace Commands {

/// Gives the first selected node a caption: a text frame beside it that is as tall as its text needs.
class CORVANE_API AddCaptionCommand : public AddChildNodesCommand
{
    CORVANE_SERIALISABLE(AddCaptionCommand)

    AddCaptionCommand(Kernel::Counted<CaptionInfo const> info, Kernel::Counted<Selection const> selection,
                      bool selectCaption);

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Add Caption"); }
    Kernel::Counted<DocumentCommand> Clone() const override;

    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

private:
    AddCaptionCommand() = default;

    Kernel::Counted<FrameTextNode> MakeFrame(Node const* anchor) const;
    FrameTextNode* GetFrame() const;
    void NoteFramePlace();

    Kernel::Counted<CaptionInfo const>
        m_info; ///< Not saved: a stored command undoes and redoes, but has nothing to do.
    SpreadRects m_invalidRects;
    ChangeResult m_changeResult;
};

} // namespace Commands
