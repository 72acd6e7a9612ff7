#pragma once

#include "platform/document/history/DocumentCommand.h"
#include "platform/document/selection/Selection.h"

/// A command with a selection of its own. Given none, it adopts the document's when it is dequeued.
class CORVANE_API SelectionCommandBase : public DocumentCommand
{
    CORVANE_SERIALISABLE_BASE()

    void Do() override;
    void Undo() override { SetDirection(Direction::Undo); }
    void Redo() override { SetDirection(Direction::Redo); }

    void PostDequeueWithMutableController(Kernel::NonCounted<DocumentController> controller) override;
    /// Never null once the command has a controller.
    Kernel::Counted<Selection const> GetSelection() override;
    bool IsSelectionEqualTo(Kernel::Counted<Selection const> const& other) const;

    /// Only commands on equal selections merge.
    bool CanMerge(Kernel::Counted<Command const> later) const override;
    /// Refuses a selection with nodes outside the document, or off the current spread where that matters.
    bool ValidateUntrusted() override;
    bool CanOnlyOperateOnCurrentSpread() const override { return true; }
    /// Whether the application may offer the command for items that a page takes from its master.
    virtual bool ShouldOperateOnMasterItems() const { return false; }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    explicit SelectionCommandBase(Kernel::Counted<Selection const> selection = {}) : m_selection(std::move(selection))
    {}

    /// Called by Do before anything changes, to record what Undo will need.
    virtual void PrepareUndo() {}

    /// The selection as it stands: null until one has been given or adopted.
    Kernel::Counted<Selection const> const& GetWorkingSelection() const { return m_selection; }
    void SetWorkingSelection(Kernel::Counted<Selection const> selection) { m_selection = std::move(selection); }
    /// Adopts the document's selection, in document order, and returns it.
    Kernel::Counted<Selection const> CreateSelectionOrdered();

private:
    Kernel::Counted<Selection const> m_selection;
};
