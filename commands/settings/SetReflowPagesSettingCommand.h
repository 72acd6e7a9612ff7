/*
 * Declares an undoable change of one document setting, built on an aggregate so that the page
 * regrouping it triggers belongs to the same step.
 */
#pragma once

#include "platform/stock/CompoundCommand.h"

namespace Commands {

/// Switches page reflow on, which regroups the pages at once, or off.
class CORVANE_API SetReflowPagesSettingCommand : public AggregateCommand
{
    CORVANE_SERIALISABLE(SetReflowPagesSettingCommand)

    explicit SetReflowPagesSettingCommand(bool reflow) : m_newValue(reflow), m_oldValue(false) {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Set Reflow Pages"); }
    Kernel::Counted<DocumentCommand> Clone() const override;

    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    SetReflowPagesSettingCommand() = default;

    bool m_newValue = true;
    // What the document had when Do last ran. Before that it is a mere starting value, so Clone
    // leaves it out.
    bool m_oldValue = true;
};

} // namespace Commands
