/*
 * Builds a compound of two parts, the given command and then one that sets the current selection.
 */
#include "platform/stock/CommandAndSetSelectionCommand.h"

CORVANE_REGISTER(CommandAndSetSelectionCommand, "@CSS"_tag);

CommandAndSetSelectionCommand::CommandAndSetSelectionCommand(Kernel::Counted<DocumentCommand> command,
                                                             Kernel::Counted<Selection const> selection)
{
    // Added first because the compound takes its description from sub-command 0.
    AddCommand(std::move(command));
    AddCommand(Kernel::MakeCounted<SetCurrentSelectionCommand>(std::move(selection)));
}
