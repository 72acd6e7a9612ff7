/*
 * Dissolves the selected groups through the base class and adds two steps of its own: instances of
 * symbols are detached first, and a child's constraints can be lifted while it is edited. The
 * instances are picked out when the command is dequeued, so Do, Undo and Redo just run that
 * sub-command around the base's work. Going forward the detaching comes first; in Undo it is
 * reversed last.
 */
#include "commands/shapes/UngroupNodesCommand.h"

#include "platform/document/GroupNode.h"

namespace Commands {

UngroupNodesCommand::UngroupNodesCommand(bool relaxConstraints) : m_relaxConstraints(relaxConstraints)
{
    AddTranslators<GroupNode, ConstraintsGroupNode, CloudSyncedNode>();
}

bool UngroupNodesCommand::CanApplyTo(Kernel::Counted<Selection const> const& selection)
{
    // A cloud-synced node is dissolved along with other groups, but does not enable the command on its own.
    return selection && !selection->ContainsSpecialisedChildren() &&
           (selection->GetFirstOfType<GroupNode>() || selection->GetFirstOfType<ConstraintsGroupNode>());
}

Kernel::Counted<DocumentCommand> UngroupNodesCommand::Clone() const
{
    return Kernel::MakeCounted<UngroupNodesCommand>(m_relaxConstraints);
}

void UngroupNodesCommand::PostDequeueWithMutableController(Kernel::NonCounted<DocumentController> controller)
{
    UngroupCommandBase::PostDequeueWithMutableController(controller);

    MutableSelection instances;
    for (auto const& node : GetSelection()->GetNodes()) {
        // A linked node counts as an instance where its parent exists and is not linked, so linked
        // nodes inside a linked parent are passed over.
        if (node->IsLinked() && node->GetParent() && !node->GetParent()->IsLinked())
            instances.AddSelectable(node);
    }
    // Dequeuing again must not leave a second sub-command behind. Without instances the list stays
    // empty.
    m_detach.clear();
    if (!instances.empty()) {
        m_detach.Add(Kernel::MakeCounted<DetachSymbolCommand>(instances.CloneImmutable()));
        m_detach.PostDequeueWithMutableController(controller);
    }
}

void UngroupNodesCommand::PostLoad(Kernel::NonCounted<DocumentController> controller)
{
    m_detach.PostLoad(controller);
    UngroupCommandBase::PostLoad(controller);
}

void UngroupNodesCommand::Do()
{
    SetDirection(Direction::Do);
    m_detach.Do();
    UngroupCommandBase::Do();
}

void UngroupNodesCommand::Undo()
{
    // The groups have to come back first, because they were dissolved after the detaching.
    UngroupCommandBase::Undo();
    m_detach.Undo();
}

void UngroupNodesCommand::Redo()
{
    m_detach.Redo();
    UngroupCommandBase::Redo();
}

void UngroupNodesCommand::Receive(Kernel::NonCounted<Node> group)
{
    // An excluded group is not handed to the base, so it stays as it is.
    if (!group->IsExcludedFromUngroup())
        UngroupCommandBase::Receive(group);
}

// A child that is not Free, in a constraints group, is set to Free, edited, and then given back
// the constraints read beforehand. In a plain group the edit runs with the constraints in place.
void UngroupNodesCommand::EditChild(Node& group, Node& child, std::function<void()> const& edit)
{
    StoreInterfaces(&child);
    auto const constraints = child.GetTransformConstraints();
    // Only what was relaxed is set back, so that a child that kept its constraints is not changed, nor noted.
    bool const relaxed = m_relaxConstraints && CachedInterfaceCast<ConstraintsGroupNode>(&group) &&
                         constraints != TransformConstraints::Free;
    if (relaxed)
        child.SetTransformConstraints(TransformConstraints::Free);
    edit();
    if (relaxed)
        child.SetTransformConstraints(constraints);
    RestoreInterfaces(&child);
}

void UngroupNodesCommand::Save(Kernel::OutSerialiser& out) const
{
    SaveUndoState(out);
    m_detach.SaveSingle(out, "DSmC"_tag);
    out.SaveType("RACs"_tag, m_relaxConstraints);
    UngroupCommandBase::Save(out);
}

bool UngroupNodesCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadUndoState(in);
    m_detach.LoadSingle(in, "DSmC"_tag);
    if (!in.LoadType("RACs"_tag, m_relaxConstraints))
        m_relaxConstraints = false; // histories older than the flag did not relax
    return UngroupCommandBase::Load(in, store, version);
}

} // namespace Commands
