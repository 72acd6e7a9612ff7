#pragma once

#include "platform/document/notifications/Notifications.h"

/// For a command that changes what captions describe: reports the captions of the nodes that it edits.
class CORVANE_API CaptionCommandHelper
{
public:
    /// These two bracket each phase.
    void PreProcess();
    void PostProcess();

    void HandleCaptionParentNode(Node const& node);
    /// Appends nothing when no node had a caption.
    void CaptionNotify(DocumentNotification::Controller const& controller, Kernel::NotificationList& notifications,
                       bool preview) const;

private:
    std::vector<Kernel::Counted<Node>> m_captions;
    SpreadRects m_captionRects;
};
