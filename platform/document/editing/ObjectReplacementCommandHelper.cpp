/*
 * Swaps nodes for a command and stores each visited old node with its replacement in the command's
 * state, where Undo and Redo look the new node up again. Each swap runs through Exchange, which
 * gathers the boxes of both nodes until NotifyDoRedo hands them out and starts afresh.
 */
#include "platform/document/editing/ObjectReplacementCommandHelper.h"

namespace {

Node* FindNewNode(Node const& oldNode, ObjectReplacementCommandHelper::State& state)
{
    auto const& pairs = state.GetReplacements();
    auto const found = std::ranges::find_if(pairs, [&](auto const& pair) { return pair.oldNode == &oldNode; });
    return found != pairs.end() ? found->newNode.Get() : nullptr;
}

} // namespace

void ObjectReplacementCommandHelper::DoReplaceObject(Node& oldNode, Node& newNode, State& state)
{
    newNode.SetGUID(oldNode.GetGUID());
    newNode.SetVisible(oldNode.IsVisible());
    newNode.SetTransformConstraints(oldNode.GetTransformConstraints());
    newNode.SetTextWrapStyle(oldNode.GetTextWrapStyle());
    newNode.CopyTagsFrom(oldNode);
    bool const replaced = Exchange(&oldNode, &newNode);
    // A failed swap is stored like a node that stayed, with null as its partner. FindNewNode then
    // returns null, so that Exchange refuses the pair on Undo and Redo.
    state.GetReplacements().push_back({&oldNode, replaced ? &newNode : nullptr});
}

void ObjectReplacementCommandHelper::DontReplaceObject(Node& node, State& state)
{
    state.GetReplacements().push_back({&node, nullptr});
}

void ObjectReplacementCommandHelper::UndoReplaceObject(Node& oldNode, State& state)
{
    Exchange(FindNewNode(oldNode, state), &oldNode);
}

void ObjectReplacementCommandHelper::RedoReplaceObject(Node& oldNode, State& state)
{
    Exchange(&oldNode, FindNewNode(oldNode, state));
}

bool ObjectReplacementCommandHelper::Exchange(Node* present, Node* absent)
{
    if (!present || !absent)
        return false;
    // Each box is noted while its node stands in the tree: this one before the swap, the other
    // after it.
    m_replacedRects.AddVisibleBox(*present);
    if (!ReplaceNode(present, absent))
        return false;
    m_replacedRects.AddVisibleBox(*absent);
    return true;
}

void ObjectReplacementCommandHelper::NotifyDoRedo(Kernel::NotificationList& notifications,
                                                  DocumentNotification::Controller const& controller, bool preview)
{
    if (m_replacedRects.empty())
        return;
    Append<DocumentStructureChangedNotification>(notifications, controller, preview);
    Append<InvalidateDocumentNotification>(notifications, controller, std::exchange(m_replacedRects, {}), nullptr,
                                           preview);
    Notify(notifications);
}
