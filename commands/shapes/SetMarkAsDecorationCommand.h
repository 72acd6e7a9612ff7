#pragma once

#include "commands/shapes/OldNodeValues.h"
#include "framework/SelectionCommand.h"

namespace Commands {

/// Sets or clears the decoration mark of every selected node.
class CORVANE_API SetMarkAsDecorationCommand : public SelectionCommandWithNodeInterfaces<SetMarkAsDecorationCommand>
{
    CORVANE_SERIALISABLE(SetMarkAsDecorationCommand)

    explicit SetMarkAsDecorationCommand(bool value = false, Kernel::Counted<Selection const> selection = {})
        : SelectionCommandWithNodeInterfaces(std::move(selection)), m_value(value)
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Mark as Decoration"); }
    Kernel::Counted<DocumentCommand> Clone() const override;
    bool ShouldOperateOnMasterItems() const override { return true; }
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    void PrepareUndo() override { m_oldMarks = {}; }
    void ReceiveNode(Kernel::NonCounted<Node> node) override;

    OldNodeValues<bool> m_oldMarks;
    bool m_value;
};

} // namespace Commands
