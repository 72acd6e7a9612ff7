/*
 * Carries out tree edits for a command and notes each in a journal kept per node. The insert
 * methods meet in Insert and the removals in RemoveFromParent; both detach the symbol instance
 * around the place where needed, change the tree and then call Record. RaiseChildBefore does both
 * halves of a move in one step. UndoAdd and UndoRemove take back a node's entries from the last to
 * the first, so a command reverses its edits in the opposite order. Detached links and changed
 * parents have lists of their own, which RelinkInstances and Notify empty.
 */
#include "platform/document/editing/StructureCommandHelper.h"

#include "platform/document/DocumentNode.h"
#include "platform/document/NodeProperties.h"
#include "platform/document/notifications/Notifications.h"

namespace {

Node const& GetRoot(Node const& node)
{
    Node const* root = &node;
    while (root->GetParent())
        root = root->GetParent();
    return *root;
}

/// A symbol stands outside the tree, and a stored record that names one or a part of one must not bring it in.
bool IsInSymbol(Node const& node, Node const& parent)
{
    // A part of a symbol is traced up to the symbol itself, as that is the root of its own tree.
    // If the parent's tree has no document at its root, the answer is false.
    auto const* const document = CachedInterfaceCast<DocumentNode const>(&GetRoot(parent));
    return document && document->IsSymbol(&GetRoot(node));
}

} // namespace

bool StructureCommandHelper::InsertChildBefore(Node* parent, Node* node, Node* sibling, Edit edit)
{
    return sibling && Insert(parent, sibling->GetChildListType(), node, sibling, edit);
}

bool StructureCommandHelper::InsertChildAfter(Node* parent, Node* node, Node* sibling, Edit edit)
{
    // The parent is checked here because a last sibling gives null as the next one. Null means the
    // back of the list to Insert, and no longer tells whose child the sibling is.
    return sibling && sibling->GetParent() == parent &&
           Insert(parent, sibling->GetChildListType(), node, sibling->GetNextSibling(), edit);
}

bool StructureCommandHelper::AddChildBack(Node* parent, NodeChildListType list, Node* node, Edit edit)
{
    return Insert(parent, list, node, nullptr, edit);
}

bool StructureCommandHelper::AddChildFront(Node* parent, NodeChildListType list, Node* node, Edit edit)
{
    // An empty list has no first child, and the null then asks for the back, which is the same
    // place.
    return parent && Insert(parent, list, node, parent->GetFirstChild(list), edit);
}

bool StructureCommandHelper::RaiseChildBefore(Node* parent, Node* node, Node* sibling, RaiseWalks& walks)
{
    Node* const group = node ? node->GetParent() : nullptr;
    if (!parent || !sibling || !group || !parent->CanRaiseChild(sibling->GetChildListType(), *node, sibling))
        return false;
    Kernel::Counted<Node> const child = node;
    // As the insert and the removal of a move would detach, where a walk of the run has not found the chain free.
    if (!walks.aroundParent && ShouldDetachLinksOnEdit(Kernel::Counted<Kernel::Countable const>(parent))) {
        DetachInstanceAround(parent);
        walks.aroundParent = true;
    }
    if (!walks.aroundGroup && ShouldDetachLinksOnEdit(Kernel::Counted<Kernel::Countable const>(node))) {
        DetachInstanceAround(group);
        // The group stands below the parent, so the walk up from it has passed the parent's chain
        // as well.
        walks.aroundGroup = walks.aroundParent = true;
    }
    // Taken before the raise, which changes the node's list, parent and next sibling; Undo needs
    // the old ones.
    Entry removal{false, Edit::Move, node->GetChildListType(), group, node->GetNextSibling()};
    auto const list = sibling->GetChildListType();
    if (!parent->RaiseChild(list, child, sibling))
        return false;
    // The same two entries as a move through Insert leaves, removal first. Undo therefore calls
    // UndoAdd and then UndoRemove for the node.
    Record(*child, std::move(removal));
    Record(*child, {true, Edit::Move, list, parent, sibling});
    return true;
}

bool StructureCommandHelper::PutBack(Node* parent, Node* node, Node* predecessor)
{
    return predecessor ? InsertChildAfter(parent, node, predecessor)
                       : node && AddChildFront(parent, node->GetChildListType(), node);
}

bool StructureCommandHelper::RemoveFromParent(Node* node, Edit edit)
{
    if (!node || !node->GetParent())
        return false;
    if (ShouldDetachLinksOnEdit(Kernel::Counted<Kernel::Countable const>(node)))
        DetachInstanceAround(node->GetParent());
    Entry entry{false, edit, node->GetChildListType(), node->GetParent(), node->GetNextSibling()};
    auto const removed = node->RemoveFromParent();
    Record(*removed, std::move(entry));
    return true;
}

bool StructureCommandHelper::RemoveChild(Node* parent, Node* node, Edit edit)
{
    return parent && node && node->GetParent() == parent && RemoveFromParent(node, edit);
}

void StructureCommandHelper::RemoveChildren(Node* parent, NodeChildListType list)
{
    // Taking the last child each time gives every entry a null neighbour. With children A, B and
    // C, the removals run C, B, A, and undoing them in reverse puts A, B and C at the back in
    // turn.
    while (parent && parent->HasChildren(list))
        RemoveFromParent(parent->GetLastChild(list));
}

bool StructureCommandHelper::ReplaceNode(Node* node, Node* replacement)
{
    // The old node marks the place until the new one is in. If the insert is refused, the old node
    // stays where it was.
    return node && InsertChildBefore(node->GetParent(), replacement, node) && RemoveFromParent(node);
}

void StructureCommandHelper::PlanMove(Node* node, Node* futureParent)
{
    NoteChangedParent(node->GetParent());
    NoteChangedParent(futureParent);
}

void StructureCommandHelper::UndoAdd(Node* node)
{
    // Only the node's last entry counts. If that is a removal, nothing happens here, even when an
    // add lies beneath it.
    if (auto* const entries = FindEntries(node); entries && entries->back().added)
        UndoLastEntry(*node, *entries);
}

void StructureCommandHelper::UndoRemove(Node* node)
{
    if (auto* const entries = FindEntries(node); entries && !entries->back().added)
        UndoLastEntry(*node, *entries);
}

void StructureCommandHelper::RelinkInstances()
{
    // The two lists run in parallel, so an entry leaves both of them together, once its node is
    // linked again.
    while (!m_detachedNodes.empty()) {
        m_detachedNodes.back()->SetLinkMaster(m_detachedMasters.back());
        Kernel::Rollback::PopBack(this, m_detachedNodes);
        Kernel::Rollback::PopBack(this, m_detachedMasters);
    }
}

void StructureCommandHelper::SaveDetachedLinks(Kernel::OutSerialiser& out) const
{
    if (m_detachedNodes.empty())
        return;
    SaveObjectArrayProperty(out, "DtcN"_tag, m_detachedNodes);
    SaveObjectArrayProperty(out, "DtcM"_tag, m_detachedMasters);
}

void StructureCommandHelper::LoadDetachedLinks(Kernel::InSerialiser const& in)
{
    // Any node, as a node's own link takes any: Undo links again whatever the edit detached, a spread or a master
    // that holds the node as well.
    LoadNodeArrayProperty(in, "DtcN"_tag, m_detachedNodes, NodeKind::Any);
    LoadNodeArrayProperty(in, "DtcM"_tag, m_detachedMasters, NodeKind::Any);
    // Pairs with a part missing, or lists that do not pair up, link nothing.
    if (m_detachedNodes.size() != m_detachedMasters.size()) {
        m_detachedNodes.clear();
        m_detachedMasters.clear();
    }
    // Runs from the back, so that erasing a pair does not shift those still to be checked.
    for (std::size_t i = m_detachedNodes.size(); i-- > 0;) {
        if (!m_detachedNodes[i] || !m_detachedMasters[i]) {
            m_detachedNodes.erase(m_detachedNodes.begin() + static_cast<std::ptrdiff_t>(i));
            m_detachedMasters.erase(m_detachedMasters.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void StructureCommandHelper::DetachForEdit(Node* node)
{
    if (node && ShouldDetachLinksOnEdit(Kernel::Counted<Kernel::Countable const>(node)))
        DetachInstanceAround(node);
}

void StructureCommandHelper::DetachInstanceAround(Node* node)
{
    // The climb goes on past the first linked node. If linked A holds plain B, which holds linked
    // C, an edit in C detaches A, and Detach then reaches C on its way down.
    Node* outermost = nullptr;
    for (; node; node = node->GetParent()) {
        if (node->IsLinked())
            outermost = node;
    }
    if (outermost)
        Detach(*outermost);
}

void StructureCommandHelper::Detach(Node& node)
{
    if (node.IsLinked()) {
        // The master is noted before the link is cleared, as the node cannot name it afterwards.
        Kernel::Rollback::EmplaceBack(this, m_detachedNodes, &node);
        Kernel::Rollback::EmplaceBack(this, m_detachedMasters, node.GetLinkMaster());
        node.SetLinkMaster(nullptr);
    }
    for (auto const list : AllChildLists) {
        for (Node* child = node.GetFirstChild(list); child; child = child->GetNextSibling())
            Detach(*child);
    }
}

void StructureCommandHelper::ForgetJournal()
{
    Kernel::Rollback::Assign(this, m_journal, decltype(m_journal)());
    // From here on Record adds no entries, though it still notes the changed parents for Notify.
    Kernel::Rollback::Assign(this, m_journalLost, true);
}

void StructureCommandHelper::Notify(Kernel::NotificationList& notifications)
{
    if (m_changedParents.empty())
        return;
    Append<ChildrenChangedNotification>(notifications, m_changedParents);
    // List and set are emptied together: a parent left in the set alone would never be listed
    // again.
    Kernel::Rollback::Assign(this, m_changedParents, decltype(m_changedParents)());
    Kernel::Rollback::Assign(this, m_changedSet, decltype(m_changedSet)());
}

void StructureCommandHelper::GetNewNodes(std::vector<Kernel::Counted<Node>>& nodes) const
{
    // A node without a parent is left out: it was added, but an Undo or a later removal has taken
    // it out again.
    std::ranges::copy_if(m_addedNodes, std::back_inserter(nodes), [](Node const* node) { return node->GetParent(); });
}

bool StructureCommandHelper::Insert(Node* parent, NodeChildListType list, Node* node, Node* next, Edit edit)
{
    // A stored record may give a node a transform that is finite but huge: its box must stay finite in every holder.
    // A move must not take the node away when it cannot go to its new place.
    if (!parent || !node || !parent->CanInsertChild(list, *node, next) || IsInSymbol(*node, *parent))
        return false;
    if (!node->StaysFinite(node->GetTransform(), parent)) {
        Kernel::Rollback::Refuse("A node is not inserted: its box would not be finite in its new place\n");
        return false;
    }
    Kernel::Counted<Node> const child = node;
    if (ShouldDetachLinksOnEdit(Kernel::Counted<Kernel::Countable const>(parent)))
        DetachInstanceAround(parent);
    // Comes after the checks above and records the first half of the move. A node that has no
    // parent yet is simply inserted, as the removal then does nothing.
    if (edit == Edit::Move)
        RemoveFromParent(child, edit);
    if (!parent->InsertChild(list, child, next))
        return false;
    Record(*child, {true, edit, list, parent, next});
    return true;
}

void StructureCommandHelper::Record(Node& node, Entry entry)
{
    // Stands before the early returns below, so that the parent is reported even when no entry is
    // kept.
    NoteChangedParent(entry.parent);
    auto const found = m_journal.find(static_cast<Node const*>(&node));
    auto& entries = found != m_journal.end()
                        ? found->second
                        : Kernel::Rollback::TryEmplace(this, m_journal, Kernel::Counted<Node>(&node)).first->second;
    bool const permanent = entry.edit == Edit::Permanent;

    // Commands reverse some edits by making the opposite one; the pair must not pile up with every Undo and Redo.
    if (permanent && !entries.empty() && entries.back().edit == Edit::Permanent &&
        entries.back().added != entry.added && entries.back().parent == entry.parent) {
        // After an add to a parent and a removal from the same one, the node's entries are as they
        // were before the add. They may then be empty, which FindEntries treats as having none.
        Kernel::Rollback::PopBack(this, entries);
        return;
    }
    if (m_journalLost)
        return;
    // Moves do not count as new nodes, and the set keeps a node that is added again after other
    // edits from being listed twice.
    if (permanent && entry.added && Kernel::Rollback::TryEmplace(this, m_addedSet, &node).second)
        Kernel::Rollback::EmplaceBack(this, m_addedNodes, &node);
    Kernel::Rollback::EmplaceBack(this, entries, std::move(entry));
}

std::vector<StructureCommandHelper::Entry>* StructureCommandHelper::FindEntries(Node* node)
{
    auto const found = m_journal.find(static_cast<Node const*>(node));
    return found == m_journal.end() || found->second.empty() ? nullptr : &found->second;
}

void StructureCommandHelper::UndoLastEntry(Node& node, std::vector<Entry>& entries)
{
    // Popped once it is taken back, so that it need not be copied.
    auto const& entry = entries.back();
    // The tree is changed directly below rather than through Insert or RemoveFromParent, so that
    // taking an edit back makes no entry of its own and detaches no instance.
    NoteChangedParent(entry.parent);
    if (entry.added)
        node.RemoveFromParent();
    else if (!entry.parent->InsertChild(entry.list, &node, entry.next))
        entry.parent->AddChildBack(entry.list, &node); // its neighbour has gone, but the node must not be lost
    Kernel::Rollback::PopBack(this, entries);
}

void StructureCommandHelper::NoteChangedParent(Node* parent)
{
    // A step that moves many nodes names the same one or two parents each time: the last two need no look-up.
    auto const count = m_changedParents.size();
    if (!parent || (count > 0 && m_changedParents[count - 1] == parent) ||
        (count > 1 && m_changedParents[count - 2] == parent))
        return;
    // The set tells whether a parent is already noted, while the list keeps the order in which
    // they came and holds them for the notification.
    if (Kernel::Rollback::TryEmplace(this, m_changedSet, parent).second)
        Kernel::Rollback::EmplaceBack(this, m_changedParents, parent);
}
