/*
 * Applies new outlines to the selected shapes and can take them back. Do first makes a record for
 * each shape that can be reduced, then completes and applies the records one by one. A record
 * changes the curves in place, swaps the node for another or removes it, and Apply and Revert
 * choose between these by the fields that are set. Undo goes through the records backwards and
 * Redo forwards. The selection changes only when one of its own nodes was swapped, and a missing
 * new selection tells the other methods so.
 */
#include "commands/shapes/FillHolesCommand.h"

#include "commands/shapes/FillHolesOutline.h"
#include "platform/document/DocumentController.h"
#include "platform/document/notifications/Notifications.h"
#include "platform/kernel/Properties.h"

namespace Commands {
namespace {

// Does nothing to a node whose curves cannot be set. The contour offset always changes together
// with the curves: Apply passes 0, and Revert the offset that ApplyFirst noted.
void SetOutline(Node* node, Kernel::Counted<Geometry::PolyCurveDbl const> const& curves, double contourOffset)
{
    auto* const editable = CachedInterfaceCast<MutableCurvesInterface>(node);
    if (!editable)
        return;
    if (auto* const contour = CachedInterfaceCast<ContourInterface>(node))
        contour->SetContourOffset(contourOffset);
    editable->SetCurves(curves);
}

} // namespace

bool FillHolesCommand::CanApplyTo(Kernel::NonCounted<Selection const> selection, bool removeInternalLines)
{
    // True means that there are candidates, not that Do will change one: a shape that encloses no
    // area still gives no record.
    return selection && !FindShapesToFill(*selection, removeInternalLines).empty();
}

Kernel::LocalisedString FillHolesCommand::GetDescription() const
{
    return {m_removeInternalLines ? "Remove internal lines" : "Fill holes", "Fill holes command name"};
}

Kernel::Counted<DocumentCommand> FillHolesCommand::Clone() const
{
    // Carries over the mode alone. Records and selections belong to the run that made them.
    return Kernel::MakeCounted<FillHolesCommand>(m_removeInternalLines);
}

void FillHolesCommand::Do()
{
    SetDirection(Direction::Do);
    m_rects.clear();
    m_records.clear();
    m_selections = {GetSelection(), nullptr};

    // An abort only stops further records: those made before it are applied.
    for (auto const& shape : FindShapesToFill(*m_selections.oldSelection, m_removeInternalLines)) {
        // All records are made before the first is applied, so each outline is worked out from the
        // unchanged document.
        if (auto record = MakeFillHolesRecord(*shape, m_removeInternalLines, &m_abort))
            m_records.push_back(std::move(*record));
    }
    m_valid = !m_records.empty();
    for (auto& record : m_records)
        ApplyFirst(record);
    SelectReplacements();
}

void FillHolesCommand::ApplyFirst(FillHolesCurveRecord& record)
{
    // The box before the change. The one after it is added below, for whichever node is then in
    // the document, and a removed shape adds no second box.
    m_rects.AddVisibleBox(*record.node);
    if (auto const editable = CachedInterfaceCast<MutableCurvesInterface>(record.node)) {
        record.oldCurves = editable->GetCurves();
        // Without old curves Undo could not restore the outline, so the record becomes a removal,
        // and its place is noted while the node still has one.
        if (!record.oldCurves) {
            record.newCurves = nullptr;
            record.parent = record.node->GetParent();
            record.predecessor = record.node->GetPreviousSibling();
        } else if (auto const contour = CachedInterfaceCast<ContourInterface>(record.node)) {
            // Must be read before Apply, which sets the offset to 0.
            record.contourOffset = contour->GetContourOffset();
        }
    }
    Apply(record);
    if (record.newCurves || record.newNode)
        m_rects.AddVisibleBox(record.newNode ? *record.newNode : *record.node);
}

void FillHolesCommand::Apply(FillHolesCurveRecord const& record)
{
    // New curves take precedence over a new node, and a parent alone means removal. Revert tests
    // in the same order, so both treat a record as the same kind.
    if (record.newCurves) {
        DetachForEdit(record.node);
        SetOutline(record.node, record.newCurves, 0);
    } else if (record.newNode) {
        ReplaceNode(record.node, record.newNode);
    } else if (record.parent) {
        RemoveChild(record.parent, record.node);
    }
}

void FillHolesCommand::Revert(FillHolesCurveRecord const& record)
{
    if (record.newCurves)
        SetOutline(record.node, record.oldCurves, record.contourOffset);
    else if (record.newNode)
        ReplaceNode(record.newNode, record.node);
    else
        PutBack(record.parent, record.node, record.predecessor);
}

void FillHolesCommand::SelectReplacements()
{
    std::unordered_map<Selectable const*, Kernel::Counted<Node>> replacements;
    for (auto const& record : m_records) {
        // A shape that was changed in place is still the same node, so its selection item remains
        // good.
        if (record.newNode)
            replacements.emplace(record.node, record.newNode);
    }
    // Works on a copy, because Undo needs the old selection as it was. Replaced items keep their
    // position.
    Selection::Items items(m_selections.oldSelection->begin(), m_selections.oldSelection->end());
    bool replaced = false;
    for (auto& item : items) {
        if (auto const found = replacements.find(item->GetSelectable()); found != replacements.end()) {
            item = Kernel::MakeCounted<SelectionItem>(found->second);
            replaced = true;
        }
    }
    // Otherwise newSelection stays null, which Undo, Notify and Save test for.
    if (replaced)
        m_selections.Select(*this, Kernel::MakeCounted<Selection>(std::move(items)));
}

void FillHolesCommand::Undo()
{
    SetDirection(Direction::Undo);
    // Backwards, because a predecessor is noted after the earlier records were applied. If the
    // first children A and B are both removed, A goes first, so both are noted without a
    // predecessor. Putting back B and then A, each as first child, gives A, B again; forwards it
    // would give B, A.
    std::for_each(m_records.rbegin(), m_records.rend(), [this](auto const& record) { Revert(record); });
    RelinkInstances();
    if (m_selections.newSelection)
        m_selections.Apply(*this);
}

void FillHolesCommand::Redo()
{
    SetDirection(Direction::Redo);
    for (auto const& record : m_records)
        Apply(record);
    m_selections.Apply(*this);
}

void FillHolesCommand::Notify(Kernel::NotificationList& notifications)
{
    if (!m_valid)
        return;
    // On teardown only the structure helper still has its say, and nothing is sent about the
    // document's contents.
    if (GetDirection() != Direction::Teardown) {
        auto const controller = GetDocumentController();
        // The old selection serves for all directions as long as no node in it was swapped.
        auto selection = m_selections.oldSelection;
        if (m_selections.newSelection) {
            Append<DocumentStructureChangedNotification>(notifications, controller, IsPreview());
            m_selections.Notify(*this, notifications);
            selection = m_selections.GetCurrent(*this);
        }
        Append<InvalidateDocumentNotification>(notifications, controller, m_rects, selection, IsPreview());
        Append<NodesDataChangedNotification>(notifications, selection, controller, IsPreview());
    }
    StructureCommandHelper::Notify(notifications);
}

void FillHolesCommand::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Vali"_tag, m_valid);
    out.SaveType("ILin"_tag, m_removeInternalLines);
    SaveClassProperty(out, "IRec"_tag, m_rects);
    SaveObjectProperty(out, "OldS"_tag, m_selections.oldSelection);
    if (m_selections.newSelection)
        SaveObjectProperty(out, "NewS"_tag, m_selections.newSelection);
    SaveClassArrayProperty(out, "Undo"_tag, m_records);
    SaveDetachedLinks(out);
    DocumentCommand::Save(out);
}

bool FillHolesCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("Vali"_tag, m_valid);
    in.LoadType("ILin"_tag, m_removeInternalLines);
    LoadClassProperty(in, "IRec"_tag, m_rects);
    m_selections.Load(in);
    LoadClassArrayProperty(in, "Undo"_tag, m_records);
    LoadDetachedLinks(in);
    // A record is useless without its node, and the loop below expects one in each.
    std::erase_if(m_records, [](FillHolesCurveRecord const& record) { return !record.node; });
    // Records that share a node would undo each other's work.
    std::vector<Kernel::Counted<Node>> nodes;
    // Parents and predecessors are left out, since several removed shapes may rightly share them.
    // One repeated node discards all the records, not just its own.
    for (auto const& record : m_records) {
        nodes.push_back(record.node);
        if (record.newNode)
            nodes.push_back(record.newNode);
    }
    if (!AreDistinctObjects(nodes))
        m_records.clear();
    ForgetJournal();
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
