#include "commands/shapes/UngroupCommandBase.h"

#include "platform/document/DocumentController.h"
#include "platform/document/GroupNode.h"
#include "platform/document/notifications/Notifications.h"

#include <cmath>

namespace Commands {

void UngroupCommandBase::Do()
{
    m_collected.emplace();
    SelectionCommand::Do();
    auto children = m_collected->CloneImmutable()->GetNodes();
    // A group that was selected along with its parent has been dissolved since it was collected.
    std::erase_if(children, [](Node const* child) { return !child->GetParent(); });
    m_selections.Select(*this, Selection::CreateWithNodes(children));
    m_collected.reset();
}

void UngroupCommandBase::Undo()
{
    KeepUndoState();
    SelectionCommand::Undo();
    RelinkInstances();
    m_selections.Apply(*this);
}

void UngroupCommandBase::Redo()
{
    KeepUndoState();
    SelectionCommand::Redo();
    m_selections.Apply(*this);
}

void UngroupCommandBase::KeepUndoState()
{
    // Once a turn, so they need no place among the values kept.
    Kernel::Rollback::Note(this, [this, rect = m_invalidRect, selections = m_selections]() mutable noexcept {
        m_invalidRect = rect;
        m_selections = std::move(selections);
    });
}

void UngroupCommandBase::Notify(Kernel::NotificationList& notifications)
{
    auto const controller = GetDocumentController();
    if (GetDirection() != Direction::Teardown) {
        Append<DocumentStructureChangedNotification>(notifications, controller, IsPreview());
        m_selections.Notify(*this, notifications);
    }
    Append<InvalidateDocumentNotification>(notifications, controller, SpreadRects(m_invalidRect), GetSelection(),
                                           IsPreview());
    StructureCommandHelper::Notify(notifications);
}

void UngroupCommandBase::Receive(Kernel::NonCounted<Node> group)
{
    if (GetDirection() == Direction::Undo)
        RestoreLastGroup();
    else if (GetDirection() != Direction::Teardown && group->GetParent())
        Dissolve(*group);
}

void UngroupCommandBase::Dissolve(Node& group)
{
    if (!CanMoveChildrenOut(group))
        return;
    m_invalidRect = Kernel::UniteAreas(m_invalidRect, group.GetSpreadVisibleBox());
    // Its children need no notes of their own: a step that fails takes the whole record off.
    auto& record = Kernel::Rollback::EmplaceBack(
        this, m_records, UngroupAllGroupRecord{&group, group.GetParent(), group.GetNextSibling(), {}});
    record.children.reserve(group.CountChildren());

    // CanMoveChildrenOut has found that every child keeps a finite box beside the group.
    RaiseWalks walks;
    for (auto const& child : group.GetChildren()) {
        if (GetDirection() == Direction::Do)
            m_collected->AddSelectable(child);
        MoveChildOut(*child, record, walks);
    }
    // Every node of the box contents, so that none leaves the document with the group, and Undo after a reload,
    // which appends them in recorded order, keeps their order.
    if (CachedInterfaceCast<CloudSyncedNode>(&group)) {
        for (auto const& boxed : group.GetChildren(NodeChildListType::BoxContents))
            MoveChildOut(*boxed, record, walks);
    }
    RemoveFromParent(&group);
}

bool UngroupCommandBase::CanMoveChildrenOut(Node const& group)
{
    // A stored group may hold finite transforms whose products overflow; it then stays as it is. A box within one
    // that stays finite in every holder does so too, so those are walked once for all the children, with a box a
    // little larger than the group's: a child's product rounds otherwise than its transform and the group's in turn.
    auto groupBox = group.GetLocalBaseBox();
    double const margin =
        (std::abs(groupBox.left) + std::abs(groupBox.right) + std::abs(groupBox.top) + std::abs(groupBox.bottom)) *
        1e-12;
    groupBox = {groupBox.left - margin, groupBox.top - margin, groupBox.right + margin, groupBox.bottom + margin};
    bool const groupStaysFinite = Kernel::IsFinite(groupBox) && Node::StaysFinite(groupBox, group.GetParent());
    auto const canMove = [&](Node const* child) {
        auto const transform = child->GetTransformedBy(group.GetTransform());
        if (!Kernel::IsFinite(transform) || !Kernel::IsFinite(group.GetFrameTextScale() * child->GetFrameTextScale()))
            return false;
        auto const box = transform.ApplyToBox(child->GetBaseBox());
        bool const within = box.left >= groupBox.left && box.top >= groupBox.top && box.right <= groupBox.right &&
                            box.bottom <= groupBox.bottom;
        return (groupStaysFinite && within) || Node::StaysFinite(box, group.GetParent());
    };
    auto const boxed = CachedInterfaceCast<CloudSyncedNode const>(&group)
                           ? group.GetChildren(NodeChildListType::BoxContents)
                           : std::vector<Kernel::Counted<Node>>();
    return std::ranges::all_of(group.GetChildren(), canMove) && std::ranges::all_of(boxed, canMove);
}

void UngroupCommandBase::MoveChildOut(Node& child, UngroupAllGroupRecord& record, RaiseWalks& walks)
{
    Node& group = *record.group;
    record.children.push_back({&child, child.GetTransform(), child.GetFrameTextScale(), child.GetChildListType()});
    EditChild(group, child, [&] {
        // Set rather than applied, because until it moves the child stands below the group's transform.
        child.SetPlacement(child.GetTransformedBy(group.GetTransform()),
                           group.GetFrameTextScale() * child.GetFrameTextScale());
        if (GetDirection() == Direction::Do)
            PlanMove(&child, record.parent);
        RaiseChildBefore(record.parent, &child, &group, walks);
    });
}

void UngroupCommandBase::RestoreLastGroup()
{
    if (m_records.empty())
        return;
    // Popped only once the group is back, so that a step that fails part-way keeps its record.
    RestoreGroup(m_records.back());
    Kernel::Rollback::PopBack(this, m_records);
}

void UngroupCommandBase::RestoreGroup(UngroupAllGroupRecord const& record)
{
    if (!record.IsComplete())
        return;

    Node& group = *record.group;
    bool const restored = record.nextSibling ? InsertChildBefore(record.parent, &group, record.nextSibling)
                                             : AddChildBack(record.parent, group.GetChildListType(), &group);
    if (!restored)
        return;

    // The journal is unwound from its end; without one the children are appended from the first.
    auto const moveBack = [&](UngroupAllChildRecord const& child) { MoveChildBack(child, group, *record.parent); };
    if (IsJournalLost())
        std::for_each(record.children.begin(), record.children.end(), moveBack);
    else
        std::for_each(record.children.rbegin(), record.children.rend(), moveBack);
}

void UngroupCommandBase::MoveChildBack(UngroupAllChildRecord const& child, Node& group, Node const& parent)
{
    // A stored record moves a child back only from where ungrouping put it, and only with a transform that keeps its
    // box finite: a huge one would overflow the group's.
    if (IsJournalLost() && (child.node->GetParent() != &parent || !child.node->StaysFinite(child.transform, &group)))
        return;
    EditChild(group, *child.node, [&] {
        child.node->SetPlacement(child.transform, child.frameTextScale);
        if (IsJournalLost()) {
            AddChildBack(&group, child.list, child.node, Edit::Move);
        } else {
            // Only the last move: a child of nested groups has made one for each.
            UndoAdd(child.node);
            UndoRemove(child.node);
        }
    });
}

void UngroupCommandBase::SaveUndoState(Kernel::OutSerialiser& out) const
{
    SaveClassArrayProperty(out, "UndR"_tag, m_records);
    m_selections.Save(out);
    out.SaveType("InvR"_tag, m_invalidRect);
    SaveDetachedLinks(out);
}

void UngroupCommandBase::LoadUndoState(Kernel::InSerialiser const& in)
{
    LoadClassArrayProperty(in, "UndR"_tag, m_records);
    m_selections.Load(in);
    in.LoadType("InvR"_tag, m_invalidRect);
    LoadDetachedLinks(in);
    ForgetJournal();
}

} // namespace Commands
