#pragma once

#include "platform/document/selection/SelectionChange.h"

/// Makes a selection current and turns to the spread that it lies on.
class CORVANE_API SetCurrentSelectionCommand : public DocumentCommand
{
    CORVANE_SERIALISABLE(SetCurrentSelectionCommand)

    explicit SetCurrentSelectionCommand(Kernel::Counted<Selection const> selection = {})
        : m_selections{nullptr, std::move(selection)}
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Select"); }
    bool MakesDOMDirty() const override { return false; }
    /// Tells the application that the command is there to take the user to another place, not just to select.
    virtual bool IsSetCurrentSpread() const { return false; }

    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override { m_selections.Notify(*this, notifications); }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    SelectionChange const& GetSelections() const { return m_selections; }

private:
    void ShowNewSelection();

    SelectionChange m_selections;
    Kernel::Counted<SpreadNode> m_oldSpread;
};
