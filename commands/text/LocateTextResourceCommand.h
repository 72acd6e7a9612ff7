#pragma once

#include "platform/stock/SetCurrentSelectionCommand.h"

namespace Commands {

/// Selects the text that uses a resource, and has it scrolled into view.
class CORVANE_API LocateTextResourceCommand : public SetCurrentSelectionCommand
{
    CORVANE_SERIALISABLE(LocateTextResourceCommand)

    explicit LocateTextResourceCommand(Kernel::Counted<Selection const> selection = {})
        : SetCurrentSelectionCommand(std::move(selection))
    {}

    Kernel::LocalisedString GetDescription() const override
    {
        return {"Locate resource", "Locate resource command name"};
    }
    bool IsSetCurrentSpread() const override { return true; }

    void Notify(Kernel::NotificationList& notifications) override;
};

} // namespace Commands
