#pragma once

#include "platform/document/editing/StructureCommandHelper.h"
#include "platform/document/notifications/Notifications.h"
#include "platform/document/selection/ProxyStateManager.h"

/// For a selection command that puts new nodes in the place of those it visits. The pairs are kept in the command's
/// proxy state, which is saved with it.
class CORVANE_API ObjectReplacementCommandHelper : public StructureCommandHelper
{
public:
    using State = ProxyStateManager<StructureInterface>;

    /// The new node takes over the old one's identity, visibility, constraints, wrap style and tags.
    void DoReplaceObject(Node& oldNode, Node& newNode, State& state);
    /// Notes that a visited node stays.
    void DontReplaceObject(Node& node, State& state);

    /// Both take the old node, and do nothing for one that stayed.
    void UndoReplaceObject(Node& oldNode, State& state);
    void RedoReplaceObject(Node& oldNode, State& state);

    /// Reports the replacements since the last call, whichever way they went.
    void NotifyDoRedo(Kernel::NotificationList& notifications, DocumentNotification::Controller const& controller,
                      bool preview);

private:
    bool Exchange(Node* present, Node* absent);

    SpreadRects m_replacedRects;
};
