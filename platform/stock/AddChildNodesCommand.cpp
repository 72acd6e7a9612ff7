/*
 * Puts a batch of nodes at the back of one child list and can take them out again. Do settles the
 * parent, converts the nodes to its space and strikes from m_nodes those that are refused, so Undo
 * and Redo work on the nodes that went in. All three collect the touched boxes in m_nodeRects,
 * which Notify hands over and empties.
 */
#include "platform/stock/AddChildNodesCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/document/DocumentNode.h"
#include "platform/document/NodeProperties.h"
#include "platform/document/notifications/Notifications.h"

CORVANE_REGISTER(AddChildNodesCommand, "@ACN"_tag);

namespace {

constexpr Kernel::EnumSerialiser<InsertionMode> InsertionModes{"InsM"_tag, InsertionMode::InsideSelection,
                                                               InsertionMode::OnSpread};

} // namespace

// The parent has to go with the nodes: Do takes a null m_parent as the sign that the nodes are
// still in spread space.
void AddChildNodesCommand::ClearNodes()
{
    m_nodes.clear();
    m_parent = nullptr;
    m_selections = {};
}

void AddChildNodesCommand::ChooseParent()
{
    // The list in the options counts only for a selected node. Whenever the spread becomes the
    // parent, the list is set to Main, whatever was asked for.
    if (m_options.mode == InsertionMode::InsideSelection)
        m_parent = GetSelection()->GetFirstNode();
    if (!m_parent) {
        m_parent = GetDocumentController()->GetCurrentSpread();
        m_options.list = NodeChildListType::Main;
    }
}

void AddChildNodesCommand::Do()
{
    OrderedSelectionCommand::Do();
    // Read before ChooseParent fills m_parent. With a parent already set the nodes are in its base
    // space, and a second conversion would shift them.
    bool const inSpreadSpace = !m_parent;
    if (inSpreadSpace)
        ChooseParent();

    // A stored command may name a symbol, which stands outside the tree, and a parent outside the document, where
    // the helper cannot tell a symbol from a new node.
    // A node given in spread space takes its place in the parent's space before it is inserted, so that the check of
    // its box in the new place sees the transform that it will have.
    DocumentNode const& document = *GetDocumentController()->GetDocument();
    std::erase_if(m_nodes, [&](Kernel::Counted<Node> const& node) {
        if (document.IsSymbol(node))
            return true;
        auto const given = node->GetTransform();
        // The right-hand matrix acts first. If the parent's base space starts at x = 10 on the
        // spread, a node given at x = 30 gets 20, and so stays where it was seen.
        if (inSpreadSpace && !node->SetTransform(m_parent->GetSpreadToBaseTransform() * given)) {
            Kernel::Rollback::Refuse("A node is not inserted: its transform would not be finite in its new place\n");
            return true;
        }
        if (AddChildBack(m_parent, m_options.list, node))
            return false;
        // A node that the parent does not take leaves the command with the transform it came with.
        node->SetTransform(given);
        return true;
    });
    for (auto const& node : m_nodes)
        m_nodeRects.AddVisibleBox(*node);
    m_selections = {};
    if (m_options.selectNewNodes && !m_nodes.empty())
        m_selections.Select(*this, Selection::CreateWithNodes(m_nodes));
}

void AddChildNodesCommand::Undo()
{
    OrderedSelectionCommand::Undo();
    for (auto const& node : m_nodes) {
        // A node that sits under another parent by now is left there.
        if (node->GetParent() == m_parent) {
            // Taken while the node is still in the tree; Redo measures after the insertion
            // instead.
            m_nodeRects.AddVisibleBox(*node);
            RemoveFromParent(node);
        }
    }
    RelinkInstances();
    m_selections.Apply(*this);
}

void AddChildNodesCommand::Redo()
{
    OrderedSelectionCommand::Redo();
    for (auto const& node : m_nodes) {
        // The transforms need no conversion here, as Do left them in the parent's space.
        if (AddChildBack(m_parent, m_options.list, node))
            m_nodeRects.AddVisibleBox(*node);
    }
    m_selections.Apply(*this);
}

void AddChildNodesCommand::Notify(Kernel::NotificationList& notifications)
{
    // With no box collected, as when Do dropped every node, none of the notifications below is
    // sent.
    if (m_nodeRects.empty())
        return;
    auto const controller = GetDocumentController();
    Append<DocumentStructureChangedNotification>(notifications, controller, IsPreview());
    if (m_selections.newSelection)
        m_selections.Notify(*this, notifications);
    Append<InvalidateDocumentNotification>(notifications, controller, std::exchange(m_nodeRects, {}), GetSelection(),
                                           IsPreview());
    StructureCommandHelper::Notify(notifications);
}

void AddChildNodesCommand::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("@SlN"_tag, m_options.selectNewNodes);
    SaveChildListType(out, "@Lst"_tag, m_options.list);
    out.SaveEnum("@Mod"_tag, m_options.mode, InsertionModes);
    SaveObjectArrayProperty(out, "@Nds"_tag, m_nodes);
    SaveObjectProperty(out, "@Par"_tag, m_parent);
    m_selections.Save(out);
    SaveDetachedLinks(out);
    OrderedSelectionCommand::Save(out);
}

bool AddChildNodesCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("@SlN"_tag, m_options.selectNewNodes);
    LoadChildListType(in, "@Lst"_tag, m_options.list);
    in.LoadEnum("@Mod"_tag, m_options.mode, InsertionModes);
    LoadNodeArrayProperty(in, "@Nds"_tag, m_nodes, NodeKind::Content);
    // Do, Undo and Redo use each node without testing it, so null entries must not stay in the
    // list.
    std::erase(m_nodes, nullptr);
    LoadNodeProperty(in, "@Par"_tag, m_parent, NodeKind::Holder);
    m_selections.Load(in);
    LoadDetachedLinks(in);
    ForgetJournal();
    return OrderedSelectionCommand::Load(in, store, version);
}
