/*
 * Deletes the given index topics with everything below them, and the text marks that refer to
 * them. Do works out the topic list, deletes the marks through sub-commands and then deletes the
 * topics. Undo adds the topics again before it restores the marks, and Redo repeats the recorded
 * steps without collecting anew. That record, m_deletedTopics and m_markDeletions, is saved with
 * the command.
 */
#include "commands/index/DeleteIndexTopicCommand.h"

#include "platform/document/text/IndexPreview.h"

#include <set>

namespace Commands {

Kernel::LocalisedString DeleteIndexTopicCommand::GetDescription() const
{
    return CommandDescription(m_givenTopics.size() > 1 ? "Delete Index Topics" : "Delete Index Topic");
}

Kernel::Counted<DocumentCommand> DeleteIndexTopicCommand::Clone() const
{
    // Passes on the given topics only, so the clone collects the sub-topics and marks itself when
    // it is done.
    return Kernel::MakeCounted<DeleteIndexTopicCommand>(m_givenTopics);
}

void DeleteIndexTopicCommand::PostDequeueWithMutableController(Kernel::NonCounted<DocumentController> controller)
{
    DocumentCommand::PostDequeueWithMutableController(controller);
    m_markDeletions.PostDequeueWithMutableController(controller);
}

void DeleteIndexTopicCommand::PostLoad(Kernel::NonCounted<DocumentController> controller)
{
    DocumentCommand::PostLoad(controller);
    m_markDeletions.PostLoad(controller);
}

// Walks down breadth first, with reached as its own queue, then sorts by falling distance to the
// root. Given Animals, with Cats below it and Lions below that, the result is Lions, Cats,
// Animals, so a topic is deleted after those below it.
std::vector<TopicHandle> DeleteIndexTopicCommand::CollectDeepestFirst() const
{
    // The given topics of the index and those below them, found from the given ones down rather than among all.
    auto const& index = *GetIndex();
    std::vector<TopicHandle> reached;
    std::ranges::copy_if(m_givenTopics, std::back_inserter(reached), [](TopicHandle const& given) { return given; });
    // A topic given along with its parent is already in here, so the walk does not add it a second
    // time.
    std::set<Story::IndexTopic const*> seen(reached.begin(), reached.end());
    // Goes by index because push_back may reallocate reached, which would invalidate iterators.
    // The size is read anew each round, so topics added on the way are visited too.
    for (std::size_t next = 0; next < reached.size(); ++next) {
        for (auto const& child : index.GetChildren(reached[next])) {
            if (seen.insert(child).second)
                reached.push_back(child);
        }
    }
    std::vector<TopicHandle> topics;
    std::ranges::copy_if(reached, std::back_inserter(topics),
                         [&](TopicHandle const& topic) { return index.Contains(topic); });
    Story::Index::SortInOrder(topics);
    // Stable, so topics at the same depth keep the order that SortInOrder gave them.
    std::ranges::stable_sort(topics, std::greater(), &Story::IndexTopic::DistanceToRoot);
    return topics;
}

void DeleteIndexTopicCommand::DeleteTopics() const
{
    for (auto const& topic : m_deletedTopics)
        GetIndex()->DeleteTopic(topic);
}

void DeleteIndexTopicCommand::Do()
{
    SetDirection(Direction::Do);
    if (!GetIndex())
        return;
    m_deletedTopics = CollectDeepestFirst();
    m_markDeletions.clear();
    auto const marks = GetDocumentController()->GetDocument()->GetIndexMarks();
    for (auto const& topic : m_deletedTopics) {
        for (auto const& mark : marks->GetMarksForTopic(topic))
            m_markDeletions.Run(Kernel::MakeCounted<DeleteTextCommand>(mark.GetSelection()), *this);
    }
    DeleteTopics();
}

void DeleteIndexTopicCommand::Undo()
{
    SetDirection(Direction::Undo);
    if (!GetIndex())
        return;
    // The reverse of the deletion order, so a parent is back in the index before its sub-topics
    // are added.
    for (auto topic = m_deletedTopics.rbegin(); topic != m_deletedTopics.rend(); ++topic)
        GetIndex()->AddTopic(*topic);
    m_markDeletions.Undo();
    if (!m_markDeletions.empty())
        GetDocumentController()->GetDocument()->SetIndexMarkPreview(nullptr);
}

void DeleteIndexTopicCommand::Redo()
{
    SetDirection(Direction::Redo);
    if (!GetIndex())
        return;
    m_markDeletions.Redo();
    DeleteTopics();
}

void DeleteIndexTopicCommand::Notify(Kernel::NotificationList& notifications)
{
    m_markDeletions.Notify(notifications);
    IndexCommand::Notify(notifications);
}

void DeleteIndexTopicCommand::Save(Kernel::OutSerialiser& out) const
{
    DocumentCommand::Save(out);
    SaveObjectArrayProperty(out, "tpcs"_tag, m_givenTopics);
    SaveObjectArrayProperty(out, "alTp"_tag, m_deletedTopics);
    m_markDeletions.Save(out, "dlCm"_tag);
}

bool DeleteIndexTopicCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadObjectArrayProperty(in, "tpcs"_tag, m_givenTopics);
    LoadObjectArrayProperty(in, "alTp"_tag, m_deletedTopics);
    std::erase(m_givenTopics, nullptr);
    // DeleteTopics and Undo hand these entries to the index without a test, so nulls have to go
    // here.
    std::erase(m_deletedTopics, nullptr);
    m_markDeletions.Load(in, "dlCm"_tag);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
