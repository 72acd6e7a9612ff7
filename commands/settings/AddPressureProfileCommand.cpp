/*
 * Hands a pressure profile to the document controller on Do and Redo, and has the same one removed
 * on Undo. A preview can take over the profile of a later command of its kind instead of standing
 * beside it.
 */
#include "commands/settings/AddPressureProfileCommand.h"
#include "platform/kernel/Rollback.h"

namespace Commands {

Kernel::Counted<DocumentCommand> AddPressureProfileCommand::Clone() const
{
    return Kernel::MakeCounted<AddPressureProfileCommand>(m_profile);
}

void AddPressureProfileCommand::Do()
{
    SetDirection(Direction::Do);
    GetDocumentController()->AddPressureProfile(m_profile);
}

void AddPressureProfileCommand::Undo()
{
    SetDirection(Direction::Undo);
    GetDocumentController()->RemovePressureProfile(m_profile);
}

void AddPressureProfileCommand::Redo()
{
    SetDirection(Direction::Redo);
    GetDocumentController()->AddPressureProfile(m_profile);
}

bool AddPressureProfileCommand::Merge(Kernel::Counted<Command const> later)
{
    auto const other = CachedInterfaceCast<AddPressureProfileCommand>(later);
    if (!IsPreview() || !other)
        return false;
    // Changes only which profile the command holds, not what the controller has.
    Kernel::Rollback::Assign(this, m_profile, other->m_profile);
    return true;
}

} // namespace Commands
