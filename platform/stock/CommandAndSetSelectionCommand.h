#pragma once

#include "platform/stock/CompoundCommand.h"
#include "platform/stock/SetCurrentSelectionCommand.h"

/// Runs a command and then makes a selection current, as one step under the command's name.
class CORVANE_API CommandAndSetSelectionCommand : public CompoundCommand
{
    CORVANE_SERIALISABLE(CommandAndSetSelectionCommand)

    CommandAndSetSelectionCommand(Kernel::Counted<DocumentCommand> command, Kernel::Counted<Selection const> selection);

private:
    CommandAndSetSelectionCommand() = default;
};
