#pragma once

#include "platform/document/DocumentController.h"

namespace Commands {

/// Changes one of the controller's EditingOptions. That is no edit of the document, so it leaves no trace.
class CORVANE_API EditingOptionCommand : public DocumentCommand
{
public:
    void Notify(Kernel::NotificationList&) override {}
    bool ShouldStackForUndo() const override { return false; }
    bool ShouldStackForMacro() const override { return false; }
    bool MakesDOMDirty() const override { return false; }
};

} // namespace Commands
