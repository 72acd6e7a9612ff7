#pragma once

#include "platform/document/history/DocumentCommand.h"
#include "platform/story/Index.h"

/// Adds a chain of topics to the index, each below the one before. Those that exist already are used as they are. A
/// chain that would pass Kernel::MaxTreeDepth is refused, and with it the step that asked for it.
class CORVANE_API AddIndexTopicCommand : public DocumentCommand
{
    CORVANE_SERIALISABLE(AddIndexTopicCommand)

    /// The names run from the outermost; empty ones are skipped. The parent may be empty. With `matchCase` a topic
    /// whose name differs in case counts as another.
    explicit AddIndexTopicCommand(std::vector<Kernel::String> names = {},
                                  Kernel::Counted<Story::IndexTopic const> parent = {}, bool matchCase = false)
        : m_names(std::move(names)), m_parent(std::move(parent)), m_matchCase(matchCase)
    {}

    /// After Do, the topic of the last name; empty when there is none.
    Kernel::Counted<Story::IndexTopic const> const& GetAddedTopic() const { return m_innermost; }

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Add Index Topic"); }
    Kernel::Counted<DocumentCommand> Clone() const override;

    void Do() override;
    void Undo() override;
    void Redo() override;
    void Notify(Kernel::NotificationList& notifications) override;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Story::Index& GetIndex() const;
    Kernel::Counted<Story::IndexTopic const> FindOrAdd(Kernel::String const& name, Story::IndexTopic const* parent);

    std::vector<Kernel::String> m_names;
    Kernel::Counted<Story::IndexTopic const> m_parent;
    bool m_matchCase;
    std::vector<Kernel::Counted<Story::IndexTopic const>> m_created;
    Kernel::Counted<Story::IndexTopic const> m_innermost;
};
