/*
 * Sets the linked file attribute of the selected paragraphs to its default, which cuts the link;
 * the formatting base class does the work.
 */
#include "commands/text/EmbedLinkedTextCommand.h"

namespace Commands {

EmbedLinkedTextCommand::EmbedLinkedTextCommand(Kernel::Counted<Selection const> selection)
    : FormatTextCommand(Story::MakeDelta(Story::ParagraphAtt::Object::LinkedFile, Story::LinkedFileAtt::GetDefault()),
                        std::move(selection))
{}

Kernel::Counted<DocumentCommand> EmbedLinkedTextCommand::Clone() const
{
    return Kernel::MakeCounted<EmbedLinkedTextCommand>(GetWorkingSelection());
}

} // namespace Commands
