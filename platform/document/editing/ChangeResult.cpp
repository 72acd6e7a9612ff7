/*
 * Reports the nodes that an edit has gathered as changed, leaving out those in the given
 * selection, in a single notification; without a selection it reports all of them.
 */
#include "platform/document/editing/ChangeResult.h"

void ChangeResult::Notify(Kernel::NotificationList& notifications, DocumentNotification::Controller const& controller,
                          Kernel::Counted<Selection const> const& selection, bool preview) const
{
    MutableSelection others;
    for (auto const& node : m_affected) {
        if (!selection || !selection->ContainsItem(node))
            others.AddSelectable(node);
    }
    if (!others.empty())
        Append<NodesChangedNotification>(notifications, others.CloneImmutable(), controller, preview);
}
