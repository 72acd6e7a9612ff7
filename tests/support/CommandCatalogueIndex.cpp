/*
 * Gives the entries for the commands on index topics, their cross-references and the styles of
 * tables of contents. The helpers choose topics, links between topics, names and style names from
 * the current document, and the makers combine them. Most makers hand back a tuple of constructor
 * arguments, while the one for index marks gets a finished command from a factory function. The
 * topic helpers rely on ChooseTopic, which passes over the middle of long chains.
 */
#include "tests/support/CommandCatalogueIndex.h"
#include "commands/index/AddIndexCrossReferenceCommand.h"
#include "commands/index/DeleteIndexCrossReferenceCommand.h"
#include "commands/index/DeleteIndexTopicCommand.h"
#include "commands/index/DeleteTocStyleCommand.h"
#include "commands/index/InsertIndexMarkWithNewTopicCommand.h"
#include "commands/index/RenameIndexTopicCommand.h"
#include "commands/index/RenameTocStyleCommand.h"
#include "commands/index/ReparentIndexCrossReferenceCommand.h"
#include "commands/index/ReparentIndexTopicCommand.h"
#include "commands/index/SetIndexFragmentCommand.h"
#include "commands/index/SetIndexLanguageCommand.h"
#include "commands/index/SetIndexOptionCommand.h"
#include "commands/index/SetIndexTopicGUIDCommand.h"
#include "commands/index/SetIndexTopicSortCommand.h"
#include "commands/index/UpdateTocStyleCommand.h"

namespace Testing {
namespace {

using namespace Commands;

// Null one time in three, which the callers pass on as having no parent.
TopicHandle ChooseParentTopic(Chooser& c)
{
    return c.OneIn(3) ? nullptr : ChooseTopic(c);
}

/// A topic and one that it refers to, or now and then one that it does not.
std::tuple<TopicHandle, TopicHandle> ChooseLink(Chooser& c)
{
    // The first pair is two independent draws, so the list is never empty, and the pair may be
    // unrelated or even the same topic twice. Five real links would make six entries.
    std::vector<std::tuple<TopicHandle, TopicHandle>> links{{ChooseTopic(c), ChooseTopic(c)}};
    for (auto const& topic : GetTopics(c)) {
        for (auto const& related : c.GetDocument().GetIndex().GetRelatedTo(topic))
            links.emplace_back(topic, related);
    }
    return c.OneOf(links);
}

// Three makers share this. The return type is deduced, so the definition has to come before them.
auto ChooseTopicAndName(Chooser& c)
{
    return std::tuple{ChooseTopic(c), c.Name()};
}

// One time in four it is the default style's name. Otherwise it is a drawn name, and whether a
// style has that name is not checked here.
Kernel::String ChooseTocStyle(Chooser& c)
{
    return c.OneIn(4) ? Story::TocAtt::GetDefaultTocStyleName().ToString() : c.Name();
}

Counted<DocumentCommand> MakeMarkWithNewTopic(Chooser& c)
{
    // A name that the index has already would give the plain command.
    Kernel::String name = "n";
    // With topics "n" and "nn" this ends at "nnn". It must end, because the name grows with each
    // turn and the topics are finite in number.
    while (std::ranges::count(GetTopics(c), name, &Story::IndexTopic::GetName) != 0)
        name += 'n';
    // These draws are separate statements because C++ leaves the order in which a call's arguments
    // are evaluated open. One draw alone can stay inside the call below.
    auto const parent = ChooseParentTopic(c);
    auto const parentName = c.Flag() ? "Birds" : c.Name();
    auto const selection = c.SelectText();
    return InsertIndexMarkWithNewTopicCommand::MakeInsertIndexMarkCommand(&c.GetController(), nullptr, parent, name,
                                                                          parentName, selection, "", c.Flag());
}

} // namespace

Makers IndexMakers()
{
    return {
        Maker<AddIndexCrossReferenceCommand>([](Chooser& c) {
            return std::tuple{ChooseTopic(c), ChooseTopic(c)};
        }),
        Maker<DeleteIndexCrossReferenceCommand>(ChooseLink),
        Maker<DeleteIndexTopicCommand>([](Chooser& c) { return std::tuple{c.SomeOf(GetTopics(c))}; }),
        Maker<DeleteTocStyleCommand>([](Chooser& c) { return std::tuple{ChooseTocStyle(c)}; }),
        Maker<InsertIndexMarkWithNewTopicCommand>(MakeMarkWithNewTopic),
        Maker<RenameIndexTopicCommand>(ChooseTopicAndName),
        Maker<RenameTocStyleCommand>([](Chooser& c) {
            // Both draws give the default name one time in sixteen, so a rename to the same name
            // is tried as well.
            return std::tuple{ChooseTocStyle(c), ChooseTocStyle(c)};
        }),
        Maker<ReparentIndexCrossReferenceCommand>([](Chooser& c) {
            // Unpacked first, so that the link is drawn before the topic that is to take it over.
            // That topic may be one of the link's own two ends.
            auto const [topic, related] = ChooseLink(c);
            return std::tuple{topic, related, ChooseTopic(c)};
        }),
        Maker<ReparentIndexTopicCommand>([](Chooser& c) {
            // The two draws do not know of each other, so the new parent may be the topic itself
            // or one of its descendants.
            return std::tuple{ChooseTopic(c), ChooseParentTopic(c)};
        }),
        Maker<SetIndexFragmentCommand>([](Chooser& c) {
            return std::tuple{c.UpTo(IndexFragmentSeparator::AfterCrossReferences), c.Name()};
        }),
        Maker<SetIndexLanguageCommand>([](Chooser& c) {
            return std::tuple{c.OneOf<char const*>({"", "en", "en-GB"})};
        }),
        Maker<SetIndexOptionCommand>([](Chooser& c) {
            return std::tuple{c.UpTo(SetIndexOptionCommand::Option::ExpandCrossReferences), c.Flag()};
        }),
        Maker<SetIndexTopicGUIDCommand>(ChooseTopicAndName),
        Maker<SetIndexTopicSortCommand>(ChooseTopicAndName),
        Maker<UpdateTocStyleCommand>([](Chooser& c) {
            // The result is dropped: the command takes no selection as an argument, so what counts
            // is the selection left behind in the document.
            c.SelectText();
            Story::TocAtt const settings{ChooseTocStyle(c), {c.OneOf<char const*>({"Heading 1", "Legend"})}};
            // The name is read back from the settings, since a second call of ChooseTocStyle could
            // give a name that differs from the one in the delta.
            return std::tuple{settings.GetTocStyleName(), MakeCounted<Story::TocStyleDelta>(settings)};
        }),
    };
}

} // namespace Testing
