/*
 * Fits the decoration mark to the value-swapping base class by supplying how one bool is read from
 * a node and written to it. The new value and the selection go straight to the base, and the
 * command has no fields of its own, so it declares no settings to save or load.
 */
#pragma once

#include "framework/SwapNodeValuesCommand.h"

namespace Commands {

/// Sets or clears the decoration mark of every selected node.
class CORVANE_API SetMarkAsDecorationCommand : public SwapNodeValuesCommand<SetMarkAsDecorationCommand, bool>
{
    CORVANE_SERIALISABLE(SetMarkAsDecorationCommand)

    explicit SetMarkAsDecorationCommand(bool value = false, Kernel::Counted<Selection const> selection = {})
        : SwapNodeValuesCommand(value, std::move(selection))
    {}

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Mark as Decoration"); }
    Kernel::Counted<DocumentCommand> Clone() const override;
    bool ShouldOperateOnMasterItems() const override { return true; }
    void Notify(Kernel::NotificationList& notifications) override;

private:
    bool GetValue(Node const& node) const override { return node.GetMarkAsDecoration(); }
    void SetValue(Node& node, bool const& mark) override { node.SetMarkAsDecoration(mark); }
};

} // namespace Commands
