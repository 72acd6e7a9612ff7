/*
 * Walks down the index along a list of names, reusing the topics it finds and adding the others.
 * Only topics added here enter m_created, the list that Undo deletes and Redo puts back, so topics
 * that were there before are left in place.
 */
#include "platform/stock/AddIndexTopicCommand.h"

#include "platform/document/DocumentController.h"
#include "platform/document/notifications/Notifications.h"
#include "platform/kernel/Properties.h"

CORVANE_REGISTER(AddIndexTopicCommand, "@AIT"_tag);

Kernel::Counted<DocumentCommand> AddIndexTopicCommand::Clone() const
{
    // The copy gets the inputs alone. Its created topics and its result are empty until its own Do
    // has run.
    return Kernel::MakeCounted<AddIndexTopicCommand>(m_names, m_parent, m_matchCase);
}

Story::Index& AddIndexTopicCommand::GetIndex() const
{
    return GetDocumentController()->GetDocument()->GetIndex();
}

Kernel::Counted<Story::IndexTopic const> AddIndexTopicCommand::FindOrAdd(Kernel::String const& name,
                                                                         Story::IndexTopic const* parent)
{
    if (auto found = GetIndex().FindChild(parent, name, m_matchCase))
        return found;
    auto const topic = Kernel::MakeCounted<Story::IndexTopic>(name, parent);
    // Null tells Do that the index refused the topic; a refused topic is not recorded.
    if (!GetIndex().AddTopic(topic))
        return nullptr;
    return m_created.emplace_back(topic);
}

void AddIndexTopicCommand::Do()
{
    SetDirection(Direction::Do);
    m_created.clear();
    m_innermost = nullptr;
    for (auto const& name : m_names) {
        // The names "Animals", "" and "Cats" put Cats below Animals, and the first name goes below
        // m_parent. A refusal ends the walk with m_innermost empty, while topics added up to then
        // stay in m_created for Undo.
        if (!name.empty() && !(m_innermost = FindOrAdd(name, m_innermost ? m_innermost : m_parent)))
            return;
    }
}

void AddIndexTopicCommand::Undo()
{
    SetDirection(Direction::Undo);
    for (auto const& topic : m_created)
        GetIndex().DeleteTopic(topic);
}

void AddIndexTopicCommand::Redo()
{
    SetDirection(Direction::Redo);
    // The list runs from the outermost topic inwards, so a parent is back before the topic below
    // it.
    for (auto const& topic : m_created)
        GetIndex().AddTopic(topic);
}

void AddIndexTopicCommand::Notify(Kernel::NotificationList& notifications)
{
    Append<IndexTopicsChangedNotification>(notifications, GetDocumentController());
}

void AddIndexTopicCommand::Save(Kernel::OutSerialiser& out) const
{
    out.SaveTypes("Nams"_tag, m_names);
    SaveObjectProperty(out, "Prnt"_tag, m_parent);
    out.SaveType("Case"_tag, m_matchCase);
    SaveObjectArrayProperty(out, "Crtd"_tag, m_created);
    SaveObjectProperty(out, "Innr"_tag, m_innermost);
    DocumentCommand::Save(out);
}

bool AddIndexTopicCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadTypes("Nams"_tag, m_names);
    LoadObjectProperty(in, "Prnt"_tag, m_parent);
    in.LoadType("Case"_tag, m_matchCase);
    LoadObjectArrayProperty(in, "Crtd"_tag, m_created);
    LoadObjectProperty(in, "Innr"_tag, m_innermost);
    return DocumentCommand::Load(in, store, version);
}
