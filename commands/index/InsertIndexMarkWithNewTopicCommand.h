#pragma once

#include "commands/index/IndexCommand.h"
#include "framework/SubCommands.h"
#include "platform/document/history/Tool.h"
#include "platform/stock/AddIndexTopicCommand.h"
#include "platform/stock/ReplaceTextCommands.h"

namespace Commands {

/// Adds a topic to the index and a mark for it to the text, as one step.
class CORVANE_API InsertIndexMarkWithNewTopicCommand : public DocumentCommand
{
    CORVANE_SERIALISABLE(InsertIndexMarkWithNewTopicCommand)

    /// Proposes the selected text, or a word near a caret or at the start of a long selection. The mark's selection
    /// becomes a caret in front of that; it is left alone when no text is selected.
    static Kernel::String SuggestIndexTopic(Kernel::Counted<Tool> const& tool,
                                            Kernel::Counted<Selection const>& markSelection);

    /// A plain InsertIndexMarkCommand when the topic is given or can be found by its names; otherwise one of these,
    /// which also adds the parent if need be. For `matchCase` see AddIndexTopicCommand.
    static Kernel::Counted<DocumentCommand>
    MakeInsertIndexMarkCommand(Kernel::Counted<DocumentController const> const& controller, TopicHandle topic,
                               TopicHandle parent, Kernel::String const& topicName, Kernel::String const& parentName,
                               Kernel::Counted<Selection const> selection, Kernel::String styleName, bool matchCase);

    Kernel::LocalisedString GetDescription() const override { return CommandDescription("Insert Index Mark"); }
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
    InsertIndexMarkWithNewTopicCommand() = default;
    InsertIndexMarkWithNewTopicCommand(Kernel::Counted<AddIndexTopicCommand> addTopic,
                                       Kernel::Counted<Selection const> selection, Kernel::String styleName)
        : m_addTopic(std::move(addTopic)), m_selection(std::move(selection)), m_styleName(std::move(styleName))
    {}

    /// Those of the two that there are.
    SubCommands<> GetSteps() const;

    Kernel::Counted<InsertIndexMarkCommand> m_insertMark; ///< Made by Do.
    Kernel::Counted<AddIndexTopicCommand> m_addTopic;
    Kernel::Counted<Selection const> m_selection;
    Kernel::String m_styleName;
};

} // namespace Commands
