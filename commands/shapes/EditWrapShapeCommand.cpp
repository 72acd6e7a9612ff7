/*
 * Switches the selection between a node and its text wrap shape by running other commands. On a
 * wrap shape, Do just selects the parent. On another node it first makes sure that there is a wrap
 * style, then selects the wrap shape, which it makes if there is none. The style change is kept
 * apart from the selecting or adding, and Undo takes the two back in the reverse order of Do.
 */
#include "commands/shapes/EditWrapShapeCommand.h"

#include "platform/document/CurvesNode.h"
#include "platform/document/DocumentController.h"
#include "platform/document/NodeProperties.h"
#include "platform/document/notifications/Notifications.h"
#include "platform/stock/AddChildNodesCommand.h"
#include "platform/stock/ChangeTextWrapCommand.h"
#include "platform/stock/CommandAndSetSelectionCommand.h"

namespace Commands {
namespace {

Kernel::Counted<Node> GetSingleSelectedNode(Selection const& selection)
{
    auto const nodes = selection.GetNodes();
    // Null for an empty selection as well as for several nodes.
    return nodes.size() == 1 ? nodes.front() : nullptr;
}

} // namespace

bool EditWrapShapeCommand::CanExecute(Kernel::NonCounted<DocumentController const> controller)
{
    auto const node = controller ? GetSingleSelectedNode(*controller->GetSelection()) : nullptr;
    return node && !node->IsPinnedInline();
}

void EditWrapShapeCommand::GetNewNodes(std::vector<Kernel::Counted<Node>>& nodes) const
{
    m_inner.GetNewNodes(nodes);
}

void EditWrapShapeCommand::PostLoad(Kernel::NonCounted<DocumentController> controller)
{
    m_inner.PostLoad(controller);
    m_wrapStyle.PostLoad(controller);
    DocumentCommand::PostLoad(controller);
}

void EditWrapShapeCommand::Do()
{
    SetDirection(Direction::Do);
    // Drops what an earlier run left, so that Undo cannot reach sub-commands of that run.
    m_inner.clear();
    m_wrapStyle.clear();
    m_wrapNode = nullptr;
    auto const node = GetSelection()->GetFirstNode();
    // Being in the parent's Wrap list is what marks a node as a wrap shape. An ordinary child has
    // a parent too, but is in another list.
    m_finishEdit = node && node->GetParent() && node->GetChildListType() == NodeChildListType::Wrap;
    if (!node)
        return;
    if (m_finishEdit)
        return Select(*node->GetParent());

    // Only None is changed, to Tight. A node with another style keeps it, and m_wrapStyle then
    // stays empty.
    if (node->GetTextWrapStyle() == Story::WrapStyle::Type::None)
        m_wrapStyle.Run(Kernel::MakeCounted<ChangeTextWrapCommand>(node, Story::WrapStyle::Type::Tight), *this);
    // With several wrap children, the first is the one selected.
    if (node->HasChildren(NodeChildListType::Wrap))
        Select(*node->GetFirstChild(NodeChildListType::Wrap));
    else
        AddWrapShape(*node);
}

void EditWrapShapeCommand::Select(Node& node)
{
    m_inner.Run(Kernel::MakeCounted<SetCurrentSelectionCommand>(Selection::CreateWithSingleObject(&node)), *this);
}

void EditWrapShapeCommand::AddWrapShape(Node& owner)
{
    auto const curves = owner.CreateDefaultTextWrapCurves();
    // The default curves are cloned, so that the transform below changes only the new node's own
    // copy. An owner that offers none gets curves made from a default rectangle.
    m_wrapNode = Kernel::MakeCounted<PolyCurveNode>(
        curves ? curves->Clone() : Kernel::MakeCounted<Geometry::PolyCurveDbl>(Kernel::RectT<double>{}));
    // Takes the curves from the owner's base space to spread space.
    m_wrapNode->Transform(owner.GetBaseToSpreadTransform());

    // The new node is not selected by the add command, because the command wrapped around it sets
    // the selection. The owner is the selection here, so InsideSelection makes the node its child.
    AddChildNodesOptions const options{
        .selectNewNodes = false, .list = NodeChildListType::Wrap, .mode = InsertionMode::InsideSelection};
    auto const add = Kernel::MakeCounted<AddChildNodesCommand>(options, Selection::CreateWithSingleObject(&owner));
    add->AddNode(m_wrapNode);
    m_inner.Run(Kernel::MakeCounted<CommandAndSetSelectionCommand>(add, Selection::CreateWithSingleObject(m_wrapNode)),
                *this);
}

void EditWrapShapeCommand::Undo()
{
    SetDirection(Direction::Undo);
    // The wrap shape goes before the style, since Do made the style change first.
    m_inner.Undo();
    m_wrapStyle.Undo();
}

void EditWrapShapeCommand::Redo()
{
    SetDirection(Direction::Redo);
    m_wrapStyle.Redo();
    m_inner.Redo();
}

void EditWrapShapeCommand::Notify(Kernel::NotificationList& notifications)
{
    m_wrapStyle.Notify(notifications);
    m_inner.Notify(notifications);
    // Depends on what Do found and not on the direction, so Undo and Redo recommend the same tool
    // as Do.
    Append<RecommendSpecificToolNotification>(notifications, m_finishEdit ? ToolId::Move : ToolId::Node,
                                              GetDocumentController());
}

void EditWrapShapeCommand::Save(Kernel::OutSerialiser& out) const
{
    m_inner.SaveSingle(out, "Innr"_tag);
    m_wrapStyle.SaveSingle(out, "Inr2"_tag);
    SaveObjectProperty(out, "Node"_tag, m_wrapNode);
    out.SaveType("FEdt"_tag, m_finishEdit);
    DocumentCommand::Save(out);
}

bool EditWrapShapeCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    m_inner.LoadSingle(in, "Innr"_tag);
    m_wrapStyle.LoadSingle(in, "Inr2"_tag);
    LoadNodeProperty(in, "Node"_tag, m_wrapNode, NodeKind::Content);
    in.LoadType("FEdt"_tag, m_finishEdit);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
