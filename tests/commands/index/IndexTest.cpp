/*
 * Drives the index commands against the fixture's small topic tree and reads back the topics,
 * links, marks and notifications they leave. A command goes in through CheckLifeCycle or Execute
 * and stays done, so a later check in the same test starts from what an earlier one left, until
 * Undo takes it back. Calls made straight on the index merely set the scene. Expected lists stand
 * in the index's order, which goes by a topic's sort string or own name, not by its path.
 */
#include "commands/index/AddIndexCrossReferenceCommand.h"
#include "commands/index/DeleteIndexCrossReferenceCommand.h"
#include "commands/index/DeleteIndexTopicCommand.h"
#include "commands/index/InsertIndexMarkWithNewTopicCommand.h"
#include "commands/index/RenameIndexTopicCommand.h"
#include "commands/index/ReparentIndexCrossReferenceCommand.h"
#include "commands/index/ReparentIndexTopicCommand.h"
#include "commands/index/SetIndexFragmentCommand.h"
#include "commands/index/SetIndexLanguageCommand.h"
#include "commands/index/SetIndexOptionCommand.h"
#include "commands/index/SetIndexTopicGUIDCommand.h"
#include "commands/index/SetIndexTopicSortCommand.h"
#include "platform/document/DocumentStructure.h"
#include "platform/story/IndexMarkGlyph.h"
#include "tests/commands/index/IndexFixture.h"

using namespace Commands;
using InsertMark = InsertIndexMarkWithNewTopicCommand;

namespace {

using Index = IndexFixture;

TEST_F(Index, DeletingATopicTakesItsSubTopicsAndTheirMarks)
{
    // A mark takes one position, so z stands at 6 behind the marks at 0, 2, 4 and 5, which go. Its
    // selection {6, 7} must therefore end as {2, 3}.
    auto const frame = AddText("[A: B: C]x[A]y[A: B: C][A]z[D]");
    index.AddRelatedTo(d, b);
    SelectRanges(frame, {{6, 7}});
    // B lies under A and is thus asked for twice, and before its parent; C is not named and goes
    // with them.
    auto const command = MakeCounted<DeleteIndexTopicCommand>(Topics{b, a});
    CheckLifeCycle(command);

    EXPECT_EQ(Markup(*frame), "xyz[D]");
    EXPECT_EQ(All(), Topics{d});
    EXPECT_EQ(index.GetRelatedTo(d), Topics{});
    EXPECT_EQ(SelectedRanges(), (std::vector<Story::SelectionRange>{{2, 3}}));
    EXPECT_EQ(NotificationNames().back(), "IndexTopicsChanged");
    EXPECT_EQ(command->GetDescription().ToString(), "Delete Index Topics");

    Undo();
    EXPECT_EQ(All(), (Topics{a, b, c, d}));
    EXPECT_EQ(index.GetRelatedTo(d), Topics{b});
}

TEST_F(Index, MarksInsertedSinceTheLastSearchAreDeletedToo)
{
    auto const frame = AddText("x[D]y");
    // Makes a search result that does not know the mark inserted next. A deletion that relied on
    // it would leave one [D] behind.
    auto const marks = document->GetIndexMarks();
    EXPECT_EQ(document->GetIndexMarks(), marks);
    Execute<InsertIndexMarkCommand>(d, "", SelectText(frame, {{0, 2}}));
    EXPECT_EQ(Markup(*frame), "[D]x[D]y");
    Execute<DeleteIndexTopicCommand>(Topics{d});
    EXPECT_EQ(Markup(*frame), "xy");
}

TEST_F(Index, TopicPropertiesAreSetAndTheOrderFollows)
{
    CheckLifeCycle(MakeCounted<RenameIndexTopicCommand>(a, "d"));
    // A is now called "d", yet its sub-topics B and C come before it, since the order looks at a
    // topic's own name.
    EXPECT_EQ(All(), (Topics{b, c, a, d}));
    // The sort string stands in for the name in the order, so D moves to the front. The clone
    // outlives the temporary and must carry both arguments.
    CheckLifeCycle(SetIndexTopicSortCommand(d, "1").Clone());
    EXPECT_EQ(All(), (Topics{d, b, c, a}));
    CheckLifeCycle(MakeCounted<SetIndexTopicGUIDCommand>(b, "guid"));
    EXPECT_EQ(b->GetGUID(), "guid");
    CheckLifeCycle(MakeCounted<ReparentIndexTopicCommand>(b, nullptr));
    CheckLifeCycle(MakeCounted<ReparentIndexTopicCommand>(d, c));
    // The path begins at B because the null parent made B a topic of the top level.
    EXPECT_EQ(d->GetNameWithParents(), "B: C: D");
    EXPECT_EQ(NotificationNames(), Strings{"IndexTopicsChanged"});
}

TEST_F(Index, LinksAreAddedMovedAndDeleted)
{
    CheckLifeCycle(MakeCounted<AddIndexCrossReferenceCommand>(a, d));
    CheckLifeCycle(MakeCounted<AddIndexCrossReferenceCommand>(a, b));
    // Turns the link to B into one to C. C is listed before D, though the link to D is older.
    CheckLifeCycle(ReparentIndexCrossReferenceCommand(a, b, c).Clone());
    EXPECT_EQ(index.GetRelatedTo(a), (Topics{c, d}));
    // A is already linked to D, so the moved link merges with that one instead of doubling it.
    CheckLifeCycle(MakeCounted<ReparentIndexCrossReferenceCommand>(a, c, d));
    EXPECT_EQ(index.GetRelatedTo(a), Topics{d});
    CheckLifeCycle(MakeCounted<DeleteIndexCrossReferenceCommand>(a, d));
    EXPECT_EQ(index.GetRelatedTo(a), Topics{});
}

TEST_F(Index, LinksOfTopicsThatShareASerialStayApart)
{
    // D has the last serial; once it is gone, a new topic is given the same one, and D keeps it when it comes back.
    index.DeleteTopic(d);
    auto const e = AddTopic("E");
    ASSERT_TRUE(index.AddTopic(d));
    // E gets a link that D never has. If links were told apart by the serial alone, the lists of D
    // and E would run together.
    index.AddRelatedTo(e, b);
    CheckLifeCycle(MakeCounted<AddIndexCrossReferenceCommand>(d, a));
    CheckLifeCycle(MakeCounted<AddIndexCrossReferenceCommand>(e, a));
    EXPECT_EQ(index.GetRelatedTo(d), Topics{a});
    EXPECT_EQ(index.GetRelatedTo(e), (Topics{a, b}));
    CheckLifeCycle(MakeCounted<DeleteIndexCrossReferenceCommand>(e, b));
    EXPECT_EQ(index.GetRelatedTo(e), Topics{a});
    EXPECT_EQ(index.GetRelatedTo(d), Topics{a});
    EXPECT_EQ(FindStructuralFault(*document), std::nullopt);

    Undo();
    EXPECT_EQ(index.GetRelatedTo(e), (Topics{a, b}));
    // The reopened document has topics of its own, so they are looked up and compared by name.
    auto const reopened = OpenDocument(SaveDocumentAndHistory(*controller));
    auto const& copy = reopened->GetDocument()->GetIndex();
    auto const names = [&](char const* name) {
        Strings related;
        for (auto const& topic : copy.GetRelatedTo(copy.FindTopicByName(name)))
            related.push_back(topic->GetName());
        return related;
    };
    EXPECT_EQ(names("E"), (Strings{"A", "B"}));
    EXPECT_EQ(names("D"), Strings{"A"});
}

TEST_F(Index, TopicsAreFoundByNameFirstInTheIndexsOrder)
{
    // Full names that several topics share, a name that holds the separator, and one renamed since it was added.
    auto const joined = AddTopic("a: B");
    auto const later = AddTopic("b", a);
    auto const deep = AddTopic("c", later);
    auto const sorted = AddTopic("D");
    index.SetSortString(sorted, "0");
    auto const renamed = AddTopic("Old", d);
    index.RenameTopic(renamed, "e");
    struct Case
    {
        char const* name;
        char const* parentName; ///< Null for the one that takes the name with its parents.
        TopicHandle found;
    };
    // "A: b" fits three topics whatever the letter case, and joined wins as "a: B" sorts before
    // "B". Without a parent name the whole path must fit, so "b" finds nothing; an empty parent
    // name asks for the top level. "e" under "d" is found although the first D in the order has no
    // children, so a parent name is not tied to the first topic that bears it.
    Case const cases[]{
        {"A: b", nullptr, joined},
        {"a: b: C", nullptr, c},
        {"d", nullptr, sorted},
        {"D: E", nullptr, renamed},
        {"D: old", nullptr, {}},
        {"b", nullptr, {}},
        {"B: C", nullptr, {}},
        {"", nullptr, {}},
        {"c", "A: B", c},
        {"B", "a", b},
        {"a: b", "", joined},
        {"e", "d", renamed},
        {"C", "B", {}},
        {"C", "A: B: C", {}},
        {"D", "", sorted},
    };
    for (auto const& each : cases) {
        auto const found =
            each.parentName ? index.FindTopicByName(each.name, each.parentName) : index.FindTopicByName(each.name);
        EXPECT_EQ(found, each.found) << each.name << " under " << (each.parentName ? each.parentName : "-");
    }
    EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
    // With c gone, the same path must lead to the next topic that bears it.
    index.DeleteTopic(c);
    EXPECT_EQ(index.FindTopicByName("A: B: C"), deep);
    EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
}

TEST_F(Index, RequestsThatCannotBeMetChangeNothing)
{
    index.AddRelatedTo(a, d);
    auto const stranger = MakeCounted<Story::IndexTopic>("stranger");
    // The parents are the topic itself, its own descendant and a topic outside the index. The
    // links are one that exists already, one that does not, one that would lead from A to itself
    // and one moved to where it is.
    Counted<DocumentCommand> const commands[]{
        MakeCounted<ReparentIndexTopicCommand>(a, a),
        MakeCounted<ReparentIndexTopicCommand>(a, c),
        MakeCounted<ReparentIndexTopicCommand>(a, stranger),
        MakeCounted<RenameIndexTopicCommand>(nullptr, "x"),
        MakeCounted<AddIndexCrossReferenceCommand>(a, d),
        MakeCounted<DeleteIndexCrossReferenceCommand>(a, b),
        MakeCounted<ReparentIndexCrossReferenceCommand>(a, d, a),
        MakeCounted<ReparentIndexCrossReferenceCommand>(a, d, d),
        MakeCounted<DeleteIndexTopicCommand>(Topics{stranger, nullptr}),
        MakeCounted<SetIndexOptionCommand>(SetIndexOptionCommand::Option{3}, true),
        MakeCounted<SetIndexOptionCommand>(SetIndexOptionCommand::Option{-1}, true),
    };
    for (auto const& command : commands) {
        ExpectNoEffect(command);
        // A topic change is announced even though nothing changed.
        EXPECT_EQ(NotificationNames(), Strings{"IndexTopicsChanged"});
    }
    ExpectNoEffect(LoadWithFields(InsertMark::GetTypeClassProperties(), [](auto&) {})->Clone());
    ExpectNoEffect(MakeCounted<SetIndexFragmentCommand>(IndexFragmentSeparator::None, "x"));
}

TEST_F(Index, OptionsLanguageAndFragmentsAreSet)
{
    using Option = SetIndexOptionCommand::Option;
    CheckLifeCycle(MakeCounted<SetIndexOptionCommand>(Option::IncludeSectionHeadings, false));
    EXPECT_FALSE(index.ShouldIncludeSectionHeadings());
    CheckLifeCycle(MakeCounted<SetIndexOptionCommand>(Option::GroupPageRanges, false));
    EXPECT_FALSE(index.ShouldGroupPageRanges());
    CheckLifeCycle(MakeCounted<SetIndexOptionCommand>(Option::ExpandCrossReferences, true));
    for (auto const* text : {"de", "fr"}) {
        CheckLifeCycle(MakeCounted<SetIndexLanguageCommand>(text));
        CheckLifeCycle(MakeCounted<SetIndexFragmentCommand>(IndexFragmentSeparator::See, text));
    }
    EXPECT_EQ(Story::Language::GetIdentifier(index.GetIndexLanguage()), "fr");
    EXPECT_EQ(document->GetLocalisableStrings().GetString(nullptr, UpdateIndexCommand::SeeTag).ToString(), "fr");
}

TEST_F(Index, SuggestsTheSelectionOrAWordNearIt)
{
    // Positions count glyphs: the mark inside the first word is 3, 𝐀 is 7, the n of "next" is 15,
    // and the spaces run from 19 to the end at 89.
    auto const frame = AddText("Grü[D]ße 𝐀b,  \n- next" + std::string(70, ' '));
    struct Case
    {
        Story::SelectionRange selected;
        std::string text;
        std::size_t mark;
    };
    // A caret in or beside a word gives the word and its start. Away from words the search goes
    // forwards, from 11 to 15, or ends at 89 with nothing. A range gives its own text, with the
    // line break as a space; but the range of 80 glyphs from 1 is answered like a caret there,
    // while the 79 from 10 are still taken whole.
    Case const cases[]{
        {{2, 2}, "Grüße", 0},  {{7, 7}, "𝐀b", 7},
        {{6, 6}, "Grüße", 0},  {{11, 11}, "next", 15},
        {{30, 30}, "", 89},    {{9, 14}, ",   -", 9},
        {{1, 81}, "Grüße", 0}, {{10, 89}, "   - next" + std::string(70, ' '), 10},
    };
    auto const tool = MakeCounted<Tool>(controller);
    Counted<Selection const> mark;
    EXPECT_EQ(InsertMark::SuggestIndexTopic(tool, mark), "");
    EXPECT_FALSE(mark);
    for (auto const& each : cases) {
        SelectRanges(frame, {each.selected});
        EXPECT_EQ(InsertMark::SuggestIndexTopic(tool, mark), each.text);
        EXPECT_TRUE(mark->IsEqualTo(*SelectText(frame, {{each.mark, each.mark}}))) << each.text;
    }
}

TEST_F(Index, InsertingAMarkAddsWhatIsMissing)
{
    struct Case
    {
        TopicHandle parent;
        char const* name;
        char const* parentName;
        char const* marked;
        std::size_t newTopics;
    };
    // The parent name counts before the parent handle: with b given, "P" makes a new top topic,
    // "d" finds D, and an empty name puts N at the top level.
    Case const cases[]{
        {{}, "c", "a: b", "A: B: C", 0}, {b, "N", "a: b", "A: B: N", 1}, {b, "N", "P", "P: N", 2},
        {b, "N", "d", "D: N", 1},        {b, "N", "", "N", 1},           {{}, "N", "", "N", 1},
        {{}, "N", "A: B", "A: B: N", 1}, {{}, "N", "P", "P: N", 2},
    };
    auto const frame = AddText("xy");
    for (auto const& each : cases) {
        auto const command = InsertMark::MakeInsertIndexMarkCommand(controller, nullptr, each.parent, each.name,
                                                                    each.parentName, SelectText(frame, {{1, 1}}),
                                                                    Story::Style::GetNoneName().ToString(), false);
        EXPECT_EQ(CachedInterfaceCast<InsertMark>(command) != nullptr, each.newTopics > 0);
        CheckLifeCycle(each.newTopics > 0 ? command->Clone() : command);
        EXPECT_EQ(Markup(*frame), std::string("x[") + each.marked + "]y");
        EXPECT_EQ(All().size(), 4 + each.newTopics);
        EXPECT_EQ(FindNotification<IndexTopicsChangedNotification>() != nullptr, each.newTopics > 0);
        EXPECT_EQ(CachedInterfaceCast<Story::IndexMarkGlyph>(&frame->GetStory().GetGlyph(1))->GetStyleName(), "");
        // Otherwise a later case would find the N or P of an earlier one and add fewer topics than
        // it expects.
        Undo();
    }
}

} // namespace
