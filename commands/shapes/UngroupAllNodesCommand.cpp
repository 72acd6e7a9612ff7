/*
 * Finds the groups in and below the selection and hands them to the ungrouping base class as its
 * working selection. One visitor serves both the check whether the command applies and the
 * collection before it runs, so both follow the same rule about which groups count. Saving and
 * loading add the undo records to what the base stores.
 */
#include "commands/shapes/UngroupAllNodesCommand.h"

#include "platform/document/DOMVisitor.h"
#include "platform/document/GroupNode.h"

namespace Commands {
namespace {

/// Finds the groups that may be dissolved.
class GroupNodeVisitor : public DOMVisitorT<GroupNodeVisitor>
{
public:
    enum class Find
    {
        First,
        All,
    };

    explicit GroupNodeVisitor(Find find) : m_find(find) { AddTranslator<GroupNode>(); }

    bool Receive(Kernel::NonCounted<GroupNode> group)
    {
        // Linked groups with an identifier and groups marked as excluded stay whole, but a group
        // without an identifier is taken even if linked.
        if ((group->IsLinked() && !group->GetGUID().empty()) || group->IsExcludedFromUngroup())
            return false;
        m_groups.AddSelectable(group);
        return m_find == Find::First;
    }

    MutableSelection const& GetGroups() const { return m_groups; }

private:
    Find m_find;
    MutableSelection m_groups;
};

} // namespace

UngroupAllNodesCommand::UngroupAllNodesCommand()
{
    AddTranslators<GroupNode>();
}

bool UngroupAllNodesCommand::CanApplyTo(Kernel::Counted<Selection const> const& selection)
{
    // The visitor is shared by all the selected nodes, and any_of stops at the first node that
    // yields a group.
    GroupNodeVisitor visitor(GroupNodeVisitor::Find::First);
    return selection && std::ranges::any_of(selection->GetNodes(), [&](Node* node) {
               visitor.Visit(node);
               return !visitor.GetGroups().empty();
           });
}

void UngroupAllNodesCommand::PostDequeueWithMutableController(Kernel::NonCounted<DocumentController> controller)
{
    UngroupCommandBase::PostDequeueWithMutableController(controller);
    GroupNodeVisitor visitor(GroupNodeVisitor::Find::All);
    for (auto const& node : GetSelection()->GetNodes())
        visitor.Visit(node);
    // The clone is ordered because the visit runs through it in reverse to reach inner groups
    // before outer ones.
    SetWorkingSelection(visitor.GetGroups().CloneImmutableOrdered());
}

void UngroupAllNodesCommand::Save(Kernel::OutSerialiser& out) const
{
    SaveUndoState(out);
    UngroupCommandBase::Save(out);
}

bool UngroupAllNodesCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadUndoState(in);
    // A stored record may name a node of another kind; the cast makes that null, and RestoreGroup
    // checks that a record is complete before using it.
    for (auto& record : m_records)
        record.group = CachedInterfaceCast<GroupNode>(record.group);
    return UngroupCommandBase::Load(in, store, version);
}

} // namespace Commands
