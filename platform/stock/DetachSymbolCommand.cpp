/*
 * Cuts the links between the selected nodes, with their descendants, and their masters. Do empties
 * the two lists and lets the selection walk call ReceiveNode, which records each linked node with
 * its master before unlinking it. Undo and Redo use only these lists and do not walk the selection
 * again.
 */
#include "platform/stock/DetachSymbolCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/document/NodeProperties.h"
#include "platform/document/notifications/Notifications.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER(DetachSymbolCommand, "@DSy"_tag);

Kernel::Counted<DocumentCommand> DetachSymbolCommand::Clone() const
{
    // Only the working selection is carried over; the clone starts with empty lists and fills them
    // in its own Do.
    return Kernel::MakeCounted<DetachSymbolCommand>(GetWorkingSelection());
}

void DetachSymbolCommand::Do()
{
    // ReceiveNode appends, so pairs left from an earlier run would otherwise be undone along with
    // the new ones.
    m_nodes.clear();
    m_masters.clear();
    SelectionCommand::Do();
}

void DetachSymbolCommand::Undo()
{
    SetDirection(Direction::Undo);
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
        m_nodes[i]->SetLinkMaster(m_masters[i]);
}

void DetachSymbolCommand::Redo()
{
    SetDirection(Direction::Redo);
    for (auto const& node : m_nodes)
        node->SetLinkMaster(nullptr);
}

void DetachSymbolCommand::ReceiveNode(Kernel::NonCounted<Node> node)
{
    if (GetDirection() != Direction::Do)
        return;
    if (node->IsLinked()) {
        m_nodes.emplace_back(node);
        // Read before the link is cleared on the next line, since Undo has no other record of it.
        m_masters.emplace_back(node->GetLinkMaster());
        node->SetLinkMaster(nullptr);
    }
    // Children are visited even when the node itself is not linked, so a plain group that holds
    // two linked nodes yields two pairs.
    for (auto const list : AllChildLists) {
        for (Node* child = node->GetFirstChild(list); child; child = child->GetNextSibling())
            ReceiveNode(child);
    }
}

void DetachSymbolCommand::Notify(Kernel::NotificationList& notifications)
{
    Append<NodesChangedNotification>(notifications, GetSelection(), GetDocumentController(), IsPreview());
}

void DetachSymbolCommand::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectArrayProperty(out, "Nods"_tag, m_nodes);
    SaveObjectArrayProperty(out, "Mstr"_tag, m_masters);
    SelectionCommand::Save(out);
}

bool DetachSymbolCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadNodeArrayProperty(in, "Nods"_tag, m_nodes, NodeKind::Content);
    // A master may be any node that a node's own link takes, so that Undo links again what was detached.
    LoadNodeArrayProperty(in, "Mstr"_tag, m_masters, NodeKind::Any);
    // Undo indexes m_masters by position in m_nodes, and both Undo and Redo dereference each node.
    // Three nodes with two masters, or a null node, therefore fail the load. A null master is
    // accepted, because SetLinkMaster takes null in Redo too.
    return m_nodes.size() == m_masters.size() && std::ranges::count(m_nodes, nullptr) == 0 &&
           SelectionCommand::Load(in, store, version);
}
