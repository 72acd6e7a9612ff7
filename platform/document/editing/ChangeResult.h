#pragma once

#include "platform/document/notifications/Notifications.h"

/// Gathers the nodes that an edit has changed indirectly, such as the other frames of a story.
class CORVANE_API ChangeResult
{
public:
    void AddAffectedNode(Kernel::Counted<Node> node) { m_affected.push_back(std::move(node)); }
    void clear() { m_affected.clear(); }

    /// Reports those that are not in the selection, which the command reports itself. Usually there are none.
    void Notify(Kernel::NotificationList& notifications, DocumentNotification::Controller const& controller,
                Kernel::Counted<Selection const> const& selection, bool preview) const;

private:
    std::vector<Kernel::Counted<Node>> m_affected;
};
