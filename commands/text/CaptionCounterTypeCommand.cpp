/*
 * Adds or removes one custom caption counter type, with a single flag to choose between the two.
 * Do and Redo act as the flag says, and Undo does the opposite, provided that Do was noted as
 * having changed the document.
 */
#include "commands/text/CaptionCounterTypeCommand.h"

#include "platform/document/DocumentController.h"

namespace Commands {

Kernel::LocalisedString CaptionCounterTypeCommand::GetDescription() const
{
    return CommandDescription(m_add ? "Add Caption Counter Type" : "Remove Caption Counter Type");
}

Kernel::Counted<DocumentCommand> CaptionCounterTypeCommand::Clone() const
{
    return Kernel::MakeCounted<CaptionCounterTypeCommand>(m_name, m_add);
}

bool CaptionCounterTypeCommand::Change(bool add) const
{
    auto const document = GetDocumentController()->GetDocument();
    return add ? document->AddCustomCaptionCounterType(m_name) : document->RemoveCustomCaptionCounterType(m_name);
}

void CaptionCounterTypeCommand::Do()
{
    SetDirection(Direction::Do);
    m_tookEffect.Set(Change(m_add));
}

void CaptionCounterTypeCommand::Undo()
{
    SetDirection(Direction::Undo);
    // For a removal m_add is false, so this calls Change(true) and adds the name again. Without
    // the test, a Do that changed nothing would be reversed all the same.
    if (m_tookEffect)
        Change(!m_add);
}

void CaptionCounterTypeCommand::Redo()
{
    SetDirection(Direction::Redo);
    Change(m_add);
}

void CaptionCounterTypeCommand::Save(Kernel::OutSerialiser& out) const
{
    DocumentCommand::Save(out);
    out.SaveType("Type"_tag, m_name);
    // The trailing blank belongs to the tag, and Load has to spell it the same way.
    out.SaveType("Add "_tag, m_add);
    m_tookEffect.Save(out);
}

bool CaptionCounterTypeCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadType("Type"_tag, m_name);
    in.LoadType("Add "_tag, m_add);
    m_tookEffect.Load(in);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
