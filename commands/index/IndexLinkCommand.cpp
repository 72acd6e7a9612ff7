/*
 * Removes and adds a topic's links to other topics, and reverses only what took effect. Do and
 * Redo both go through Apply, which removes first, then adds, and notes the result of each call.
 * Undo reads those notes and works in the opposite order.
 */
#include "commands/index/IndexLinkCommand.h"

namespace Commands {

void IndexLinkCommand::Apply(Direction direction)
{
    SetDirection(direction);
    if (!CanChangeLinks())
        return;
    if (m_removed)
        m_didRemove.Set(GetIndex()->RemoveRelatedTo(m_topic, m_removed));
    if (m_added)
        m_didAdd.Set(GetIndex()->AddRelatedTo(m_topic, m_added));
}

void IndexLinkCommand::Undo()
{
    SetDirection(Direction::Undo);
    if (!CanChangeLinks())
        return;
    // A link that AddRelatedTo did not report as added stays, since removing it would take away
    // something this command had not put there.
    if (m_added && m_didAdd)
        GetIndex()->RemoveRelatedTo(m_topic, m_added);
    if (m_removed && m_didRemove)
        GetIndex()->AddRelatedTo(m_topic, m_removed);
}

void IndexLinkCommand::Save(Kernel::OutSerialiser& out) const
{
    DocumentCommand::Save(out);
    SaveObjectProperty(out, "topc"_tag, m_topic);
    if (m_tags.added)
        SaveObjectProperty(out, *m_tags.added, m_added);
    if (m_tags.removed)
        SaveObjectProperty(out, *m_tags.removed, m_removed);
    m_didRemove.Save(out);
    m_didAdd.Save(out);
}

bool IndexLinkCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadObjectProperty(in, "topc"_tag, m_topic);
    if (m_tags.added)
        LoadObjectProperty(in, *m_tags.added, m_added);
    if (m_tags.removed)
        LoadObjectProperty(in, *m_tags.removed, m_removed);
    m_didRemove.Load(in);
    m_didAdd.Load(in);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
