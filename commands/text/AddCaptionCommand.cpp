/*
 * Builds a text frame from the caption info, measures its text by composing it, and leaves putting
 * it into the document to the base class. Do makes a new frame each time, while Undo and Redo work
 * with the one already made. Each phase notes the frame's box and transform change while the frame
 * is in place, and Notify passes on what was noted last.
 */
#include "commands/text/AddCaptionCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/stock/FormatTextCommand.h"

namespace Commands {

AddCaptionCommand::AddCaptionCommand(Kernel::Counted<CaptionInfo const> info,
                                     Kernel::Counted<Selection const> selection, bool selectCaption)
    : AddChildNodesCommand({selectCaption, NodeChildListType::Caption, InsertionMode::InsideSelection},
                           std::move(selection)),
      m_info(std::move(info))
{}

Kernel::Counted<DocumentCommand> AddCaptionCommand::Clone() const
{
    return Kernel::MakeCounted<AddCaptionCommand>(m_info, nullptr, true);
}

Kernel::Counted<FrameTextNode> AddCaptionCommand::MakeFrame(Node const* anchor) const
{
    auto const controller = GetDocumentController();
    Geometry::Transform placement;
    auto const rect = m_info->GetPositionForCaption(anchor, m_info->GetDefaultFrameHeight(*controller), placement);
    auto const frame = Kernel::MakeCounted<FrameTextNode>(rect);
    auto const& defaults = *controller->GetDocumentDefaults();
    frame->SetText(m_info->GetText(), defaults.glyphAtts, defaults.paragraphAtts);

    // The style has to be applied before the story is composed below, since it can change the
    // height of the text.
    if (auto const& style = m_info->GetParagraphStyle(); !style.empty()) {
        // The frame is new, so this never needs undoing.
        RunSubCommand(*Kernel::MakeCounted<FormatTextCommand>(
            Story::MakeDelta(Story::ParagraphAtt::String::StyleName, style),
            SelectText(frame, {frame->GetStory().GetClientAll().GetIndices()})));
    }

    auto const composed = frame->MakeComposedStory({}, &controller->GetDocument()->GetCustomFieldSource());
    auto const textHeight = composed->GetFrame(0).GetScaledTextBox().Height();
    // The frame can grow but not shrink: with a default height of 20, text that needs 32 gets a
    // new rectangle for 32, and text that needs 14 keeps 20. The second call may also change the
    // placement, so SetTransform has to follow it.
    if (textHeight > rect.Height()) {
        auto* const columns = CachedInterfaceCast<Story::ColumnFrame>(&frame->GetMutableStoryFrameI());
        columns->SetRect(m_info->GetPositionForCaption(anchor, textHeight, placement));
    }
    frame->SetCaptionInfo(m_info);
    frame->SetTransform(placement);
    // It has been measured at the size that its attributes give, whatever the text scale of its parents.
    for (Node const* node = anchor; node; node = node->GetParent())
        frame->SetFrameTextScale(frame->GetFrameTextScale() * InverseAffineParams(node->GetFrameTextScale()));
    return frame;
}

// Null when Do had no caption info; NoteFramePlace then leaves both of its notes empty.
FrameTextNode* AddCaptionCommand::GetFrame() const
{
    return GetAddedNodes().empty() ? nullptr : CachedInterfaceCast<FrameTextNode>(GetAddedNodes().front().Get());
}

void AddCaptionCommand::NoteFramePlace()
{
    m_invalidRects.clear();
    m_changeResult.clear();
    if (auto const* const frame = GetFrame()) {
        frame->OnTransformChange(m_changeResult);
        m_invalidRects.AddVisibleBox(*frame);
    }
}

void AddCaptionCommand::Do()
{
    // Drops the frame of an earlier Do, so that the first added node is the one made now.
    ClearNodes();
    if (m_info)
        AddNode(MakeFrame(GetSelection()->GetFirstNode()));
    AddChildNodesCommand::Do();
    NoteFramePlace();
}

void AddCaptionCommand::Undo()
{
    // Noted before the frame is taken out, while its box still shows the area to be redrawn.
    NoteFramePlace();
    AddChildNodesCommand::Undo();
}

void AddCaptionCommand::Redo()
{
    AddChildNodesCommand::Redo();
    NoteFramePlace();
}

void AddCaptionCommand::Notify(Kernel::NotificationList& notifications)
{
    AddChildNodesCommand::Notify(notifications);
    auto const controller = GetDocumentController();
    Append<InvalidateDocumentNotification>(notifications, controller, m_invalidRects, GetSelection(), IsPreview());
    Append<InvalidateToolAllNotification>(notifications, controller);
    m_changeResult.Notify(notifications, controller, GetSelection(), IsPreview());
    Append<NodesDataChangedNotification>(notifications, GetSelection(), controller, IsPreview());
}

} // namespace Commands
