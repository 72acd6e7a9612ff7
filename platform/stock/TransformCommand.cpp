/*
 * Applies one matrix to the selected nodes and records how each was placed, so that Undo can put
 * the recorded values back instead of computing an inverse. ReceiveNode handles one node at a time
 * and hands an artboard whose size or angle changes to Resize. Undo goes through the placements,
 * while Redo clears them and lets the nodes be received anew. Both directions gather redraw boxes
 * in m_dirty and set m_moved, which Notify hands out and resets. The placements are saved with the
 * command, so that one loaded from a file can still be undone.
 */
#include "platform/stock/TransformCommand.h"

#include "platform/document/ArtboardNode.h"
#include "platform/document/DocumentController.h"
#include "platform/document/NodeProperties.h"
#include "platform/document/notifications/Notifications.h"
#include "platform/kernel/Properties.h"

#include <cmath>

namespace {

constexpr double Tolerance = 1e-9;
constexpr Kernel::EnumSerialiser<TransformCommand::Children> ChildrenModes{
    "TrCh"_tag, TransformCommand::Children::Follow, TransformCommand::Children::StayInPlace};

Geometry::Transform GetLinearPart(Geometry::Transform const& matrix)
{
    // Without the translation a plain move compares equal to the identity, which is how
    // ReceiveNode tells moving an artboard from resizing it.
    return {matrix.xx, matrix.xy, 0, matrix.yx, matrix.yy, 0};
}

bool KeepsBoxesUpright(Geometry::Transform const& matrix)
{
    // Scaling by 2 and 0.5 passes. A mirroring fails because xx or yy is negative, and a quarter
    // turn because both are 0.
    return matrix.xx > 0 && matrix.yy > 0 && std::abs(matrix.xy) <= Tolerance && std::abs(matrix.yx) <= Tolerance;
}

} // namespace

CORVANE_REGISTER(TransformCommand, "@Xfm"_tag);

void TransformCommand::Undo()
{
    SetDirection(Direction::Undo);
    m_moved = true;
    m_dirty.MakeRoom(2 * m_placements.size());
    // Backwards, because a node can be recorded twice: by Resize as an artboard's child and again
    // when it is received itself. The oldest placement has to be restored last.
    std::for_each(m_placements.rbegin(), m_placements.rend(), [&](Placement const& placement) {
        m_dirty.AddRedrawBox(*placement.node);
        placement.Restore();
        m_dirty.AddRedrawBox(*placement.node);
    });
}

void TransformCommand::Redo()
{
    // ReceiveNode appends to m_placements, so entries of the previous run must go first.
    PrepareUndo();
    SelectionCommand::Redo();
}

void TransformCommand::ReceiveNode(Kernel::NonCounted<Node> node)
{
    if (GetDirection() == Direction::Teardown)
        return;
    m_moved = true;
    m_dirty.MakeRoom(2);
    m_dirty.AddRedrawBox(*node);
    // Has to come before any change to the node, as it reads the values that Undo restores.
    Remember(*node);
    auto* const artboard = CachedInterfaceCast<ArtboardNode>(node);
    if (artboard && !GetLinearPart(m_transform).IsIdentity(Tolerance))
        Resize(*artboard);
    else
        node->Transform(m_transform);
    if (m_scalesFrameText)
        node->ScaleFrameText(GetLinearPart(m_transform));
    m_dirty.AddRedrawBox(*node);
}

void TransformCommand::Remember(Node& node)
{
    m_placements.push_back({&node, node.GetTransform(), node.GetFrameTextScale(), node.GetBaseBox()});
}

void TransformCommand::Resize(ArtboardNode& artboard)
{
    // Also those that stay in place: the command's owner goes on to move them, and relies on an exact Undo.
    auto const children = artboard.GetChildren();
    for (auto const& child : children)
        Remember(*child);

    auto const before = artboard.GetTransform();
    // Expresses the change in the artboard's own space: out to the parent, through the matrix, and
    // back. For an artboard at x = 100 and a doubling about the parent's origin, a box from 0 to
    // 50 becomes 100 to 200, which the parent sees as 200 to 300, twice the former 100 to 150.
    auto const inBaseSpace = InverseAffineParams(before) * m_transform * before;
    if (KeepsBoxesUpright(inBaseSpace)) {
        artboard.SetBaseBox(inBaseSpace.ApplyToBox(artboard.GetBaseBox()));
        // The artboard's transform has not changed here, so children that stay in place need
        // nothing, and those that follow take the same matrix as the box.
        if (m_children == Children::Follow) {
            for (auto const& child : children)
                child->Transform(inBaseSpace);
        }
        return;
    }

    // No box can express the change.
    artboard.Transform(m_transform);
    // Here the children are carried along by the artboard's new transform, so it is staying in
    // place that takes work: the new transform times back gives the old one again.
    if (m_children == Children::StayInPlace) {
        auto const back = InverseAffineParams(artboard.GetTransform()) * before;
        for (auto const& child : children)
            child->SetTransform(back * child->GetTransform());
    }
}

void TransformCommand::Notify(Kernel::NotificationList& notifications)
{
    // Asked again after a step that moved nothing, as when its owner leaves the history, it has no news.
    if (!std::exchange(m_moved, false))
        return;
    Append<NodesDataChangedNotification>(notifications, GetSelection(), GetDocumentController(), IsPreview());
    // Taking m_dirty out leaves it empty, so the next step reports its own boxes and not these
    // again.
    Append<InvalidateDocumentNotification>(notifications, GetDocumentController(), std::exchange(m_dirty, {}),
                                           GetSelection(), IsPreview());
}

void TransformCommand::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Xfrm"_tag, m_transform);
    out.SaveEnum("Chld"_tag, m_children, ChildrenModes);
    out.SaveType("FTSc"_tag, m_scalesFrameText);
    SaveClassArrayProperty(out, "Olds"_tag, m_placements);
    SelectionCommand::Save(out);
}

bool TransformCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    if (in.LoadType("Xfrm"_tag, m_transform) && !Kernel::IsFinite(m_transform))
        m_transform = {}; // a transform that is not finite would spread to every node it meets
    in.LoadEnum("Chld"_tag, m_children, ChildrenModes);
    in.LoadType("FTSc"_tag, m_scalesFrameText);
    LoadClassArrayProperty(in, "Olds"_tag, m_placements);
    // Undo and Restore dereference the node without a check, so entries that lost theirs must not
    // stay.
    std::erase_if(m_placements, [](Placement const& placement) { return !placement.node; });
    return SelectionCommand::Load(in, store, version);
}

void TransformCommand::Placement::Restore() const
{
    node->SetTransform(transform);
    node->SetFrameTextScale(frameTextScale);
    // Remember stores a box for every node, but it is put back for artboards alone, the kind whose
    // box Resize changes.
    if (auto const artboard = CachedInterfaceCast<ArtboardNode>(node))
        artboard->SetBaseBox(box);
}

void TransformCommand::Placement::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Node"_tag, node);
    out.SaveType("Xfrm"_tag, transform);
    out.SaveType("FTSc"_tag, frameTextScale);
    out.SaveType("Box "_tag, box);
}

bool TransformCommand::Placement::Load(Kernel::InSerialiser const& in)
{
    LoadNodeProperty(in, "Node"_tag, node, NodeKind::Content);
    in.LoadType("Xfrm"_tag, transform);
    in.LoadType("FTSc"_tag, frameTextScale);
    in.LoadType("Box "_tag, box);
    // A placement that could not be restored soundly is dropped.
    if (!Kernel::IsFinite(transform) || !Kernel::IsFinite(frameTextScale) || !Kernel::IsFinite(box))
        node = nullptr;
    // True even for a dropped placement: the null node marks it, and TransformCommand::Load erases
    // it afterwards.
    return true;
}
