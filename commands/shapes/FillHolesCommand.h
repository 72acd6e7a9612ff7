/*
 * Declares a command that works from one record per shape. Do makes and applies the records, Undo
 * and Redo replay them, and saving them lets a loaded command do the same.
 */
#pragma once

#include "commands/shapes/FillHolesCurveRecord.h"
#include "platform/document/editing/StructureCommandHelper.h"
#include "platform/document/notifications/SpreadRects.h"
#include "platform/document/selection/SelectionChange.h"

namespace Commands {

/// Reduces each shape of the current selection to its outline without holes, or without the lines inside its area.
class CORVANE_API FillHolesCommand : public DocumentCommand, public StructureCommandHelper
{
    CORVANE_SERIALISABLE(FillHolesCommand)

    explicit FillHolesCommand(bool removeInternalLines = false) : m_removeInternalLines(removeInternalLines) {}

    static bool CanApplyTo(Kernel::NonCounted<Selection const> selection, bool removeInternalLines);

    Kernel::LocalisedString GetDescription() const override;
    Kernel::Counted<DocumentCommand> Clone() const override;
    // A run that finds nothing to change leaves no undo step.
    bool ShouldStackForUndo() const override { return m_valid; }
    ProgressType GetProgressType() const override { return ProgressType::Indeterminate; }
    // The flag is mutable because this const method hands out a pointer through which it can be
    // set.
    bool* GetProgressAbortPointer() const override { return &m_abort; }

    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    // For Do only, once per record: it notes the old state, which a second call would overwrite
    // with the new one.
    void ApplyFirst(FillHolesCurveRecord& record);
    void Apply(FillHolesCurveRecord const& record);
    void Revert(FillHolesCurveRecord const& record);
    void SelectReplacements();

    SpreadRects m_rects;
    SelectionChange m_selections; ///< Has a new selection only when a selected shape was replaced.
    // In the order in which they were applied, which Undo relies on when it goes backwards.
    std::vector<FillHolesCurveRecord> m_records;
    bool m_removeInternalLines;
    bool m_valid = true;
    mutable bool m_abort = false;
};

} // namespace Commands
