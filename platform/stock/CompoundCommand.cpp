/*
 * Passes each stage of a command's life on to the sub-commands in m_commands. Do, Undo, Redo and
 * Teardown first record the direction on the compound itself, while the loading and dequeuing
 * hooks run the DocumentCommand part before the sub-commands.
 */
#include "platform/stock/CompoundCommand.h"

CORVANE_REGISTER(CompoundCommand, "@Cmp"_tag);

Kernel::LocalisedString CompoundCommand::GetDescription() const
{
    // A compound without sub-commands gets an empty description, as there is no element 0 to ask.
    return m_commands.empty() ? Kernel::LocalisedString() : m_commands[0]->GetDescription();
}

void CompoundCommand::Do()
{
    SetDirection(Direction::Do);
    // Has to come before Do, so that the sub-commands run with the compound's own preview state.
    m_commands.SetPreview(IsPreview());
    m_commands.Do();
}

void CompoundCommand::Undo()
{
    SetDirection(Direction::Undo);
    m_commands.Undo();
}

void CompoundCommand::Redo()
{
    SetDirection(Direction::Redo);
    m_commands.Redo();
}

void CompoundCommand::Teardown()
{
    SetDirection(Direction::Teardown);
    m_commands.Teardown();
}

bool CompoundCommand::ValidateUntrusted()
{
    return m_commands.ValidateUntrusted();
}

void CompoundCommand::PostDequeueWithMutableController(Kernel::NonCounted<DocumentController> controller)
{
    DocumentCommand::PostDequeueWithMutableController(controller);
    m_commands.PostDequeueWithMutableController(controller);
}

void CompoundCommand::PostLoad(Kernel::NonCounted<DocumentController> controller)
{
    DocumentCommand::PostLoad(controller);
    m_commands.PostLoad(controller);
}

void CompoundCommand::Save(Kernel::OutSerialiser& out) const
{
    m_commands.Save(out, "@Cms"_tag);
    DocumentCommand::Save(out);
}

bool CompoundCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    // The tag must stay the one that Save writes, or the sub-commands are not found.
    m_commands.Load(in, "@Cms"_tag);
    return DocumentCommand::Load(in, store, version);
}
