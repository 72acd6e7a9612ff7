#include "platform/document/text/CaptionCommandHelper.h"

void CaptionCommandHelper::PreProcess()
{
    m_captions.clear();
    m_captionRects.clear();
}

void CaptionCommandHelper::PostProcess()
{
    for (auto const& caption : m_captions)
        m_captionRects.AddVisibleBox(*caption);
}

void CaptionCommandHelper::HandleCaptionParentNode(Node const& node)
{
    std::ranges::copy(node.GetChildren(NodeChildListType::Caption), std::back_inserter(m_captions));
}

void CaptionCommandHelper::CaptionNotify(DocumentNotification::Controller const& controller,
                                         Kernel::NotificationList& notifications, bool preview) const
{
    if (m_captions.empty())
        return;
    auto const captions = Selection::CreateWithNodes(m_captions);
    Append<InvalidateDocumentNotification>(notifications, controller, m_captionRects, captions, preview);
    Append<NodesChangedNotification>(notifications, captions, controller, preview);
}
