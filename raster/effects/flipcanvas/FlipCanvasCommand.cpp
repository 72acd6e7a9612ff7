/*
 * Mirrors the children of the current spread through their transforms. Do records each child's
 * transform before mirroring it, and Undo and Redo both go through Restore, which swaps records
 * with what the children have. Only one list is filled at a time: the old transforms after Do or
 * Redo, the new ones after Undo. Records match children by position alone, so the children must be
 * in the same order as when they were recorded.
 */
#include "raster/effects/flipcanvas/FlipCanvasCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/document/notifications/Notifications.h"
#include "platform/kernel/Properties.h"
#include "platform/kernel/Rollback.h"

namespace Commands {
namespace {

/// The axis lies at half the box's size from 0, wherever the box starts. Stored transforms have these signed zeros.
Geometry::Transform MakeMirror(Kernel::RectT<double> const& box, bool horizontal)
{
    // Exactly one scale is -1. For a horizontal flip of a box 800 by 600, x becomes 800 - x, so
    // 100 goes to 700, while the vertical offset is 300 - 300 = 0.
    double const sx = horizontal ? -1 : 1;
    double const sy = -sx;
    double const x = box.Width() / 2;
    double const y = box.Height() / 2;
    return {sx, sx * 0.0, x - sx * x, sy * 0.0, sy, y - sy * y};
}

} // namespace

// Only the direction is copied, since the records belong to one run on one spread.
Kernel::Counted<DocumentCommand> FlipCanvasCommand::Clone() const
{
    return Kernel::MakeCounted<FlipCanvasCommand>(m_horizontal);
}

void FlipCanvasCommand::Do()
{
    SetDirection(Direction::Do);
    // Cleared before the spread is looked up, so that a run without a spread leaves no records of
    // an earlier one.
    m_oldTransforms.clear();
    m_newTransforms.clear();
    auto const spread = GetDocumentController()->GetCurrentSpread();
    if (!spread)
        return;
    auto const mirror = MakeMirror(spread->GetBaseBox(), m_horizontal);
    for (auto const& child : spread->GetChildren()) {
        m_oldTransforms.push_back(child->GetTransform());
        child->Transform(mirror);
    }
}

void FlipCanvasCommand::Undo()
{
    SetDirection(Direction::Undo);
    Restore(m_oldTransforms, m_newTransforms);
}

void FlipCanvasCommand::Redo()
{
    SetDirection(Direction::Redo);
    Restore(m_newTransforms, m_oldTransforms);
}

void FlipCanvasCommand::Restore(Transforms& records, Transforms& displaced) const
{
    auto const spread = GetDocumentController()->GetCurrentSpread();
    // A different count means that the records do not fit these children, and nothing is moved.
    if (!spread || spread->CountChildren() != records.size())
        return;
    // The records are the step's own: a step that fails part-way must find them as they were.
    Kernel::Rollback::Keep(this, records);
    Kernel::Rollback::Keep(this, displaced);
    displaced = std::exchange(records, {});
    auto record = displaced.begin();
    // Each slot gives its transform to the child and takes the child's current one. If Do turned A
    // into B, Undo finds A in the slot, puts it on the child and leaves B there for Redo.
    for (auto const& child : spread->GetChildren())
        child->SetTransform(std::exchange(*record++, child->GetTransform()));
}

void FlipCanvasCommand::Notify(Kernel::NotificationList& notifications)
{
    auto const controller = GetDocumentController();
    auto const& selection = controller->GetSelection();
    Append<InvalidateDocumentAllNotification>(notifications, controller, /*preview*/ false); // even in a preview
    Append<NewSelectionNotification>(notifications, selection, selection, controller, IsPreview());
}

void FlipCanvasCommand::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Horz"_tag, m_horizontal);
    if (out.IsFullSave()) {
        out.SaveTypes("OldT"_tag, m_oldTransforms);
        out.SaveTypes("NewT"_tag, m_newTransforms);
    }
    DocumentCommand::Save(out);
}

bool FlipCanvasCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("Horz"_tag, m_horizontal);
    in.LoadTypes("OldT"_tag, m_oldTransforms);
    in.LoadTypes("NewT"_tag, m_newTransforms);
    auto const isFinite = [](Geometry::Transform const& transform) { return Kernel::IsFinite(transform); };
    // One bad number in either list drops both.
    if (!std::ranges::all_of(m_oldTransforms, isFinite) || !std::ranges::all_of(m_newTransforms, isFinite)) {
        m_oldTransforms.clear(); // then no spread's children match the records
        m_newTransforms.clear();
    }
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
