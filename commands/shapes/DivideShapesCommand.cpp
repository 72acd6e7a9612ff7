/*
 * Replaces the selected shapes and text with the pieces they cut each other into. Do visits the
 * selection, and the Receive overloads open groups and pass each admitted shape both to the
 * division inputs and to the list of nodes to remove. BuildResults then works out the pieces
 * without touching the document, and ReplaceShapes puts them in and takes the sources out. Undo
 * and Redo only swap those two sets of nodes through Exchange, and m_valid tells all later steps
 * whether there is anything to swap.
 */
#include "commands/shapes/DivideShapesCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/document/notifications/Notifications.h"

namespace Commands {
namespace {

// Both sets are saved side by side by the same command, so their tags must differ. Changing one
// would make commands saved earlier unreadable.
constexpr PlacedNodes::Tags RemovedTags{"OldN"_tag, "OldP"_tag, "OldL"_tag, NodeKind::Shape};
constexpr PlacedNodes::Tags PieceTags{"NewN"_tag, "NewP"_tag, "NewL"_tag, NodeKind::Shape};

} // namespace

DivideShapesCommand::DivideShapesCommand(bool retainAll, Kernel::Counted<Selection const> selection)
    : OrderedSelectionCommand(std::move(selection)), m_retainAll(retainAll)
{
    AddTranslators<TextNode, CurvesNode, LogicalNode>();
}

bool DivideShapesCommand::CanApplyTo(Kernel::Counted<Selection const> const& selection)
{
    // Groups are divided along with shapes, but do not enable the command on their own.
    return selection && !selection->ContainsSpecialisedChildren() &&
           selection->GetFirstOfType<ConstCurvesInterface>() && !selection->ContainsArtboards() &&
           selection->AllSameSpread();
}

bool DivideShapesCommand::ValidateUntrusted()
{
    return OrderedSelectionCommand::ValidateUntrusted() &&
           (CanApplyTo(GetSelection()) || Refuse(Refusal::NotApplicable));
}

void DivideShapesCommand::Progress(float fraction)
{
    // Reached through the GraphMaker, which gets this command as its reporter along with the abort
    // flag.
    GetDocumentController()->UpdateProgress(*this, fraction);
}

void DivideShapesCommand::Do()
{
    SetDirection(Direction::Do);
    Kernel::SetAborted(&m_abort, false);
    // Stays false on every early way out, so that the command is not stacked for undo and both
    // Notify and Exchange do nothing.
    m_valid = false;
    m_visit = {};
    m_rects.clear();
    m_selections = {};
    m_removed = m_pieces = {};
    if (GetSelection()->ContainsSpecialisedChildren())
        return;
    {
        // The unlock lasts for the visit alone and ends before any piece is built.
        DomainWriterUnlockSession const unlocked(GetDocumentController());
        OrderedSelectionCommand::Do();
    }

    // Moves the visit into a local, so that the references it holds to the nodes are dropped when
    // Do ends.
    auto visit = std::exchange(m_visit, {});
    auto const pieces = BuildResults(visit.inputs, m_retainAll, GetGraphMaker());
    // BuildResults has changed nothing in the document, so a failure or an abort up to here needs
    // no rollback.
    m_valid = pieces && !visit.shapes.empty() && !Kernel::IsAborted(&m_abort);
    if (m_valid)
        ReplaceShapes(std::move(visit.shapes), *pieces);
}

void DivideShapesCommand::Receive(Kernel::NonCounted<TextNode> text)
{
    if (Admit(*text))
        m_visit.inputs.AddText(*text);
}

void DivideShapesCommand::Receive(Kernel::NonCounted<CurvesNode> shape)
{
    if (Admit(*shape))
        m_visit.inputs.AddShape(*shape, GetGraphMaker());
}

void DivideShapesCommand::Receive(Kernel::NonCounted<LogicalNode> group)
{
    // The group itself is not admitted. It stays in the tree, and the pieces land inside it beside
    // their sources.
    for (auto const& child : group->GetChildren())
        VisitObject(child);
}

bool DivideShapesCommand::Admit(Node& shape)
{
    // A shape that is selected along with its group comes twice, and one inside another leaves the tree with that one.
    for (Node const* node = &shape; node; node = node->GetParent()) {
        // The walk starts at the shape itself, so its first step catches a repeat and the later
        // steps an admitted ancestor.
        if (m_visit.shapeSet.contains(node))
            return false;
    }
    // Pieces are inserted under the parent of their source, so a shape without one has no place
    // for them.
    if (!shape.GetParent())
        return false;
    m_visit.shapeSet.insert(&shape);
    m_visit.shapes.emplace_back(&shape);
    m_rects.AddVisibleBox(shape);
    return true;
}

void DivideShapesCommand::ReplaceShapes(std::vector<Kernel::Counted<Node>> shapes,
                                        std::vector<DividePiece> const& pieces)
{
    // Each set is built while its nodes are in the tree: the shapes before they are removed, the
    // pieces after they are inserted.
    m_removed = PlacedNodes(std::move(shapes));
    std::vector<Kernel::Counted<Node>> nodes;
    for (auto const& [node, anchor] : pieces) {
        // The sources must still be in the tree here, or the anchor would have no parent. If S
        // gives P1, P2 and P3, then P1 goes after S, P2 after P1 and P3 after P2, which leaves
        // them in that order once S is gone.
        InsertChildAfter(anchor->GetParent(), node, anchor);
        nodes.push_back(node);
    }
    m_removed.Remove(*this);
    m_selections.Select(*this, Selection::CreateWithNodes(nodes));
    m_pieces = PlacedNodes(std::move(nodes));
}

void DivideShapesCommand::Undo()
{
    SetDirection(Direction::Undo);
    Exchange(m_pieces, m_removed);
    RelinkInstances();
}

void DivideShapesCommand::Redo()
{
    SetDirection(Direction::Redo);
    Exchange(m_removed, m_pieces);
}

void DivideShapesCommand::Exchange(PlacedNodes const& leaving, PlacedNodes const& entering)
{
    if (!m_valid || !leaving.IsComplete() || !entering.IsComplete())
        return;
    // Inserts before it removes, in the same order as ReplaceShapes.
    entering.Insert(*this);
    leaving.Remove(*this);
    m_selections.Apply(*this);
}

void DivideShapesCommand::Notify(Kernel::NotificationList& notifications)
{
    if (!m_valid)
        return;
    auto const controller = GetDocumentController();
    Append<DocumentStructureChangedNotification>(notifications, controller, IsPreview());
    Append<InvalidateDocumentNotification>(notifications, controller, m_rects, m_selections.GetCurrent(*this),
                                           IsPreview());
    m_selections.Notify(*this, notifications);
    StructureCommandHelper::Notify(notifications);
}

void DivideShapesCommand::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Vali"_tag, m_valid);
    SaveClassProperty(out, "IRec"_tag, m_rects);
    m_selections.Save(out);
    m_removed.Save(out, RemovedTags);
    m_pieces.Save(out, PieceTags);
    out.SaveType("RetA"_tag, m_retainAll);
    SaveDetachedLinks(out);
    OrderedSelectionCommand::Save(out);
}

bool DivideShapesCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("Vali"_tag, m_valid);
    // Without "IRec" the rectangles are looked for under "InvR", in the legacy form.
    if (!LoadClassProperty(in, "IRec"_tag, m_rects))
        m_rects.LoadLegacy(in, "InvR"_tag);
    m_selections.Load(in);
    in.LoadType("RetA"_tag, m_retainAll);
    LoadDetachedLinks(in);
    ForgetJournal();
    if (!m_removed.Load(in, RemovedTags) || !m_pieces.Load(in, PieceTags))
        return false;
    // A node that would both leave and enter could only be lost.
    m_valid = m_valid && PlacedNodes::AreDistinct(m_removed, m_pieces);
    return OrderedSelectionCommand::Load(in, store, version);
}

} // namespace Commands
