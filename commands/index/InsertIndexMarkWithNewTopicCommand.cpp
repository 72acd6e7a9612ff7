/*
 * Inserts an index mark for a topic that may not be in the index yet, and proposes a topic name
 * from the text. MakeInsertIndexMarkCommand chooses between a plain insertion and this command. Do
 * adds the topic and then builds the insertion from the topic that resulted, so the second
 * sub-command does not exist before that. Undo, Redo and Notify go through GetSteps, which gathers
 * the sub-commands.
 */
#include "commands/index/InsertIndexMarkWithNewTopicCommand.h"

#include "platform/story/Unicode.h"

namespace Commands {
namespace {

constexpr std::size_t LongestSuggestion = 79;

// A position in a word or at its beginning is used as it is. One at the end of a word steps back
// into it, so a caret right behind a word picks that word; from elsewhere the next word is taken.
Story::StoryRange GetWordNear(Story::StoryPos position)
{
    if (!position.IsInWord() && !position.IsWordBegin()) {
        if (position.IsMarkupWordEnd())
            position.MoveBy(-1);
        else
            position = position.GetNextWordBegin();
    }
    return {position.GetWordBegin(), position.GetWordEnd()};
}

} // namespace

Kernel::String InsertIndexMarkWithNewTopicCommand::SuggestIndexTopic(Kernel::Counted<Tool> const& tool,
                                                                     Kernel::Counted<Selection const>& markSelection)
{
    auto const session = tool->GetSafeDocumentController();
    auto const* const controller = session.GetDocumentController();
    auto const text = MakeFirstStorySelection(controller ? controller->GetSelection() : nullptr);
    if (!text)
        return {};
    // Sizes 1 to 79 are taken whole. A caret has size 0 and a selection of 80 is too long, so both
    // fall back to a single word.
    bool const takeWhole = text.GetSize() > 0 && text.GetSize() <= LongestSuggestion;
    auto const range = takeWhole ? text.GetMaxRange() : GetWordNear(text.GetMaxBegin());

    // The item is cloned before its text selection is replaced, so the controller's own selection
    // is not altered.
    auto const item = GetFirstStoryItem(controller->GetSelection())->CloneMutable();
    SetTextSubSelection(*item, Kernel::MakeCounted<TextSelection>(range.GetIndices().begin));
    markSelection = Kernel::MakeCounted<Selection>(Selection::Items{item});
    return range.GetString(Story::IoFormat::SingleLine, &controller->GetDocument()->GetCustomFieldSource());
}

Kernel::Counted<DocumentCommand> InsertIndexMarkWithNewTopicCommand::MakeInsertIndexMarkCommand(
    Kernel::Counted<DocumentController const> const& controller, TopicHandle topic, TopicHandle parent,
    Kernel::String const& topicName, Kernel::String const& parentName, Kernel::Counted<Selection const> selection,
    Kernel::String styleName, bool matchCase)
{
    // The name of the None style becomes an empty name, so both ways of asking for no style give
    // the same command.
    if (styleName == Story::Style::GetNoneName().ToString())
        styleName.clear();
    if (!topic)
        topic = controller->GetDocument()->GetIndex().FindTopicByName(topicName, parentName);
    if (topic)
        return Kernel::MakeCounted<InsertIndexMarkCommand>(topic, std::move(styleName), std::move(selection));

    // Without a given parent, parentName is looked up. A given parent is kept only if its name
    // with parents equals parentName, ignoring case; otherwise the name wins and the parent is
    // dropped.
    if (!parent && !parentName.empty())
        parent = controller->GetDocument()->GetIndex().FindTopicByName(parentName);
    else if (parent && !Story::IsEqualNoCase(parent->GetNameWithParents(), parentName))
        parent = nullptr;
    // With a parent at hand, or none wanted, only the topic is added. Otherwise the parent's name
    // goes first: Animals, not found, and Cats give the list Animals, Cats.
    auto names = parent || parentName.empty() ? std::vector{topicName} : std::vector{parentName, topicName};
    return new InsertIndexMarkWithNewTopicCommand(
        Kernel::MakeCounted<AddIndexTopicCommand>(std::move(names), parent, matchCase), std::move(selection),
        std::move(styleName));
}

Kernel::Counted<DocumentCommand> InsertIndexMarkWithNewTopicCommand::Clone() const
{
    // The sub-command is cloned as well, so that the two commands do not share one record of the
    // added topic. The insertion is left out because Do makes it.
    auto const addTopic = m_addTopic ? CachedInterfaceCast<AddIndexTopicCommand>(m_addTopic->Clone()) : nullptr;
    return new InsertIndexMarkWithNewTopicCommand(addTopic, m_selection, m_styleName);
}

SubCommands<> InsertIndexMarkWithNewTopicCommand::GetSteps() const
{
    SubCommands<> steps;
    steps.Add(m_addTopic);
    steps.Add(m_insertMark);
    return steps;
}

void InsertIndexMarkWithNewTopicCommand::PostDequeueWithMutableController(
    Kernel::NonCounted<DocumentController> controller)
{
    DocumentCommand::PostDequeueWithMutableController(controller);
    GetSteps().PostDequeueWithMutableController(controller);
}

void InsertIndexMarkWithNewTopicCommand::PostLoad(Kernel::NonCounted<DocumentController> controller)
{
    DocumentCommand::PostLoad(controller);
    GetSteps().PostLoad(controller);
}

void InsertIndexMarkWithNewTopicCommand::Do()
{
    SetDirection(Direction::Do);
    // Drops the insertion of an earlier Do, so that GetSteps does not hand it out if no topic is
    // added this time.
    m_insertMark = nullptr;
    if (!m_addTopic)
        return;
    // This sub-command received the controller in PostDequeueWithMutableController and is run
    // directly. The insertion below is made too late for that and goes through RunSubCommand.
    m_addTopic->Do();
    if (auto const& topic = m_addTopic->GetAddedTopic()) {
        m_insertMark = Kernel::MakeCounted<InsertIndexMarkCommand>(topic, m_styleName, m_selection);
        RunSubCommand(*m_insertMark);
    }
}

void InsertIndexMarkWithNewTopicCommand::Undo()
{
    SetDirection(Direction::Undo);
    GetSteps().Undo();
}

void InsertIndexMarkWithNewTopicCommand::Redo()
{
    SetDirection(Direction::Redo);
    GetSteps().Redo();
}

void InsertIndexMarkWithNewTopicCommand::Notify(Kernel::NotificationList& notifications)
{
    GetSteps().Notify(notifications);
}

void InsertIndexMarkWithNewTopicCommand::Save(Kernel::OutSerialiser& out) const
{
    DocumentCommand::Save(out);
    SaveObjectProperty(out, "adTC"_tag, m_addTopic);
    if (m_insertMark) {
        SaveObjectProperty(out, "inGC"_tag, m_insertMark);
    } else {
        // Needed only while there is no insertion, as an insertion is constructed with the style
        // name and the selection.
        out.SaveType("OvSN"_tag, m_styleName);
        SaveObjectProperty(out, "InSl"_tag, m_selection);
    }
}

bool InsertIndexMarkWithNewTopicCommand::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store,
                                              unsigned short version)
{
    LoadObjectProperty(in, "adTC"_tag, m_addTopic);
    if (m_addTopic)
        LoadObjectProperty(in, "inGC"_tag, m_insertMark);
    in.LoadType("OvSN"_tag, m_styleName);
    LoadObjectProperty(in, "InSl"_tag, m_selection);
    return DocumentCommand::Load(in, store, version);
}

} // namespace Commands
