/*
 * Declares the command that removes index topics as one undoable step, keeping what the caller
 * asked for apart from what was in fact deleted. The first feeds Do and Clone; the second, with
 * the mark deletions, feeds Undo and Redo.
 */
#pragma once

#include "commands/index/IndexCommand.h"
#include "framework/SubCommands.h"
#include "platform/stock/ReplaceTextCommands.h"

namespace Commands {

/// Removes topics and all their sub-topics from the index, and their marks from the text.
class CORVANE_API DeleteIndexTopicCommand : public IndexCommand<>
{
    CORVANE_SERIALISABLE(DeleteIndexTopicCommand)

    explicit DeleteIndexTopicCommand(std::vector<TopicHandle> topics) : m_givenTopics(std::move(topics)) {}

    Kernel::LocalisedString GetDescription() const override;
    Kernel::Counted<DocumentCommand> Clone() const override;

    void PostDequeueWithMutableController(Kernel::NonCounted<DocumentController> controller) override;
    void PostLoad(Kernel::NonCounted<DocumentController> controller) override;
    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    DeleteIndexTopicCommand() = default;

    std::vector<TopicHandle> CollectDeepestFirst() const;
    void DeleteTopics() const;

    // As passed in: may hold nulls, or topics that lie below one another. Do leaves this list
    // unchanged.
    std::vector<TopicHandle> m_givenTopics;
    // Filled by Do with the deepest topics first. Undo relies on that order.
    std::vector<TopicHandle> m_deletedTopics;
    SubCommands<DeleteTextCommand> m_markDeletions;
};

} // namespace Commands
