#pragma once

#include "platform/stock/FormatTextCommand.h"

namespace Commands {

/// Cuts the link between the selected paragraphs and the file that they were placed from.
class CORVANE_API EmbedLinkedTextCommand : public FormatTextCommand
{
    CORVANE_SERIALISABLE(EmbedLinkedTextCommand)

    explicit EmbedLinkedTextCommand(Kernel::Counted<Selection const> selection = {});

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Embed Text File"); }
    Kernel::Counted<DocumentCommand> Clone() const override;
};

} // namespace Commands
