/*
 * Runs the commands that change the reading order on small named layouts and checks the resulting
 * text, notifications, stored bytes and history steps. Moved and Reparented work out the expected
 * layout on plain strings, independently of the commands, so that one test can try many lists of
 * items at many places. Other tests spell out their results, as they cover gaps in the numbers,
 * unnumbered articles and repeated names. The rest save and reopen documents or load commands from
 * older or damaged fields, then step through the history.
 */
#include "commands/export/AddExportArticleCommand.h"
#include "commands/export/DeleteExportArticleCommand.h"
#include "commands/export/MoveExportArticlesCommand.h"
#include "commands/export/ReadingOrderChange.h"
#include "commands/export/RenameExportArticleCommand.h"
#include "commands/export/ReparentExportArticlesCommand.h"
#include "commands/export/SetExportArticleIncludeUntaggedCommand.h"
#include "commands/export/SetHideExportArticleFromReaderCommand.h"
#include "platform/document/history/Storage.h"
#include "tests/commands/export/ReadingOrderFixture.h"

#include <array>
#include <cstring>
#include <optional>

namespace {

using AddArticle = Commands::AddExportArticleCommand;
using Delete = Commands::DeleteExportArticleCommand;
using Rename = Commands::RenameExportArticleCommand;
using Move = Commands::MoveExportArticlesCommand;
using Reparent = Commands::ReparentExportArticlesCommand;
using Include = Commands::SetExportArticleIncludeUntaggedCommand;
using Hide = Commands::SetHideExportArticleFromReaderCommand;

using ReadingOrderTest = ReadingOrderFixture;

// Takes the letters out wherever they stand, and then each entry that is empty, so gaps vanish
// too. "Gabc" without "b" is "Gac"; a group leaves whole only if all its letters are passed.
Strings Without(Strings articles, std::string const& names)
{
    for (auto& article : articles)
        std::erase_if(article, [&](char name) { return names.find(name) != std::string::npos; });
    std::erase(articles, "");
    return articles;
}

/// What a move should give, worked out on the names. "|" holds the place.
Strings Moved(Strings articles, std::string const& names, int target)
{
    Strings moved;
    std::string leaving;
    for (char const name : names) {
        auto const home = *std::ranges::find_if(articles, [&](auto const& a) { return a.find(name) != a.npos; });
        // An article named by its first letter moves whole, and a member moves alone unless its
        // group is listed too. For "abG" with "Gabc" only G adds an entry, the whole "Gabc"; for
        // "b" the entry is "b".
        if (home.front() == name || names.find(home.front()) == std::string::npos)
            leaving += moved.emplace_back(home.front() == name ? home : std::string{name});
    }
    // The mark goes in before anything leaves, because target counts the articles as they stand at
    // the start. Moving "xb" after 3 in x, Gabc, E, y, Hd gives Gac, E, y, |, Hd and then Gac, E,
    // y, x, b, Hd.
    articles.insert(articles.begin() + target + 1, "|");
    articles = Without(articles, leaving);
    articles.insert(articles.erase(std::ranges::find(articles, "|")), moved.begin(), moved.end());
    return articles;
}

Strings Reparented(Strings articles, std::string names, int parent, int position)
{
    // A group cannot go into a group, so capitals drop out, and a list of capitals alone leaves
    // the layout as it was.
    std::erase_if(names, [](char name) { return std::isupper(name); });
    auto& group = articles[parent];
    // The letter at 0 is the group's own name, hence the + 1; a negative or too large position
    // means the end. Members that are about to leave still count: "a" to 2 in "Gabc" gives
    // "Gab|c", then "Gb|c" and "Gbac".
    group.insert(position < 0 ? group.size() : std::min<std::size_t>(position + 1, group.size()), "|");
    articles = Without(articles, names);
    // An entry in front of the group may have vanished, so parent may no longer lead to it and the
    // mark has to be searched for.
    for (auto& article : articles) {
        if (auto const place = article.find('|'); place != std::string::npos)
            article.replace(place, 1, names);
    }
    return articles;
}

TEST_F(ReadingOrderTest, EveryMoveAndReparentOfUpToThreeItemsIsRightAndReversible)
{
    Strings const start{"x", "Gabc", "E", "y", "Hd"};
    Build(start);
    auto const before = Order();
    std::string const items = "xGabcEyHd";
    std::set<std::string> lists;
    for (std::size_t i = 0; i < items.size(); ++i) {
        lists.insert({items[i]});
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            lists.insert({{items[i], items[j]}, {items[j], items[i]}});
            // Three items come in this one order only, which with the single items and both orders
            // of each pair makes 9 + 72 + 84 = 165 lists. Each meets 6 targets and 8 places in a
            // group.
            for (std::size_t k = j + 1; k < items.size(); ++k)
                lists.insert({items[j], items[k], items[i]});
        }
    }
    for (auto const& names : lists) {
        for (int target = -1; target < std::ssize(start); ++target)
            ASSERT_NO_FATAL_FAILURE(
                ExpectRoundTrip(MakeCounted<Move>(Find(names), target), Moved(start, names, target), before))
                << names << " after " << target;
        for (auto const& [parent, position] :
             {std::pair{1, -1}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}, {4, 0}, {4, 1}})
            ASSERT_NO_FATAL_FAILURE(ExpectRoundTrip(MakeCounted<Reparent>(Find(names), parent, position),
                                                    Reparented(start, names, parent, position), before))
                << names << " into " << parent << " at " << position;
    }
}

TEST_F(ReadingOrderTest, MoveNumbersEverythingAndClosesUpGroupsInFrontOfTheTarget)
{
    // The numbers are 0, 1 and 3 here, with u and v unnumbered. A target is such a number and not
    // a place in the list, so 3 means y.
    Build({"x", "Gabc", "", "y"}, "uv");
    Expect(MakeCounted<Move>(Find("xb"), 3), "0G(a0 c1) 1y 2x 3b 4u 5v");
    // G now stands behind the target and keeps its gap, a0 c2, where the move above closed it to
    // a0 c1.
    Expect(MakeCounted<Move>(Find("b"), -1), "0b 1x 2G(a0 c2) 3y 4u 5v");
    // b drops out because its group is listed, and the second v because it repeats the first.
    Expect(MakeCounted<Move>(Find("vbGv"), 0), "0x 1v 2G(a0 b1 c2) 3y 4u");
    Expect(MakeCounted<Move>(Find("x"), 1), "0G(a0 b1 c2) 1x 2y 3u 4v");
    Expect(MakeCounted<Move>(Find("x"), std::numeric_limits<int>::max()), "0G(a0 b1 c2) 1y 2u 3v 4x");
}

TEST_F(ReadingOrderTest, ResolvingGroupsTakesTheCurrentOnesAndDropsGoneRecordsAndListedMembers)
{
    Build({"a", "Gbc", "H"});
    auto const withoutMembers = MakeCounted<ExportArticleCollector>(document->GetArticle(1));
    auto const gone = MakeCounted<ExportArticleCollector>(MakeCounted<ExportArticle>());
    // b goes because G is listed, and the record outside the document goes too. The collector made
    // without members is exchanged for the current G, as its two nodes show; H stays although it
    // is empty.
    auto const resolved = Commands::ReadingOrderChange::ResolveGroups(
        *controller, {Find("b")[0], withoutMembers, gone, Find("a")[0], Find("H")[0]},
        controller->GetExportArticlesOfNodes());
    Strings names;
    for (auto const& article : resolved)
        names.push_back(article->GetName());
    EXPECT_EQ(names, (Strings{"G", "a", "H"}));
    EXPECT_EQ(resolved[0]->GetNodes().size(), 2U);
}

TEST_F(ReadingOrderTest, ReparentMakesRoomInTheGroupAndClosesUpElsewhere)
{
    Build({"x", "Gabc", "Hde"}, "u");
    // u keeps its -1, since a reparent does not number the unnumbered articles as a move does.
    Expect(MakeCounted<Reparent>(Find("x"), 1, 1), "0G(a0 x1 b2 c3) 1H(d0 e1) -1u");
    Expect(MakeCounted<Reparent>(Find("a"), 1, 2), "0x 1G(b0 a1 c2) 2H(d0 e1) -1u");
    Expect(MakeCounted<Reparent>(Find("udx"), 1, -1), "0G(a0 b1 c2 u3 d4 x5) 1H(e0)");
    for (int const notAGroup : {-1, 0, 7})
        ExpectNoEffect(MakeCounted<Reparent>(Find("a"), notAGroup, 0));
}

/// A stored move or reparent lists every number that stays, and every member of the groups that it closes up. These
/// bytes were written by the build that listed the whole reading order for each step, on the same documents, where
/// numbers have gaps and groups are empty; each step is undone and redone there.
TEST_F(ReadingOrderTest, StoredMovesAndReparentsKeepTheirBytes)
{
    struct Case
    {
        Strings articles;
        std::string unnumbered;
        std::string names;
        /// Into that group at the position, or else after the article with that number.
        std::optional<int> position;
        int to;
        std::uint64_t hash;
    };
    constexpr int last = std::numeric_limits<int>::max();
    std::vector<Case> const cases{
        {{"x", "Gabc", "", "y"}, "uv", "xb", {}, 3, 7141955084044103814u},
        {{"x", "Gabc", "", "y"}, "uv", "b", {}, -1, 13613500396434375406u},
        {{"x", "Gabc", "", "y"}, "uv", "vbGv", {}, 0, 1437550058346973858u},
        {{"x", "Gabc", "", "y"}, "uv", "x", {}, last, 10959196844073833316u},
        {{"x", "", "E", "", "y", "Fab", "", "z"}, "", "y", {}, 0, 16515307745076242748u},
        {{"x", "", "E", "", "y", "Fab", "", "z"}, "", "Fz", {}, 2, 6710553532033668961u},
        {{"E", "F", "G", "x", "H", "y"}, "", "y", {}, 2, 14646597347500262211u},
        {{"E", "F", "G", "x", "H", "y"}, "", "x", {}, 4, 8542067290509100394u},
        {{"x", "Gabc", "Hde"}, "u", "x", 1, 1, 8205903405097344877u},
        {{"x", "Gabc", "Hde"}, "u", "udx", -1, 1, 8190877498428495729u},
        {{"x", "Gabc", "Hde"}, "u", "a", 2, 1, 7562107528492780596u},
        {{"x", "E", "", "y", "F", "z"}, "", "yx", 0, 1, 17454330501196475156u},
        {{"x", "", "Gab", "", "y", "E", "z"}, "", "zy", 1, 2, 5394332625782721129u},
    };
    auto const empty = SaveDocumentAndHistory(*controller);
    for (auto const& [articles, unnumbered, names, position, to, hash] : cases) {
        Use(OpenDocument(empty));
        Build(articles, unnumbered);
        Counted<DocumentCommand> const command =
            position ? Counted<DocumentCommand>(MakeCounted<Reparent>(Find(names), to, *position))
                     : Counted<DocumentCommand>(MakeCounted<Move>(Find(names), to));
        auto const before = Order();
        Execute(command);
        auto const after = Order();
        Undo();
        EXPECT_EQ(Order(), before) << names;
        Redo();
        EXPECT_EQ(Order(), after) << names;
        // This is 64-bit FNV-1a: each byte goes in before the multiplication, and the unsigned
        // product wraps. The bytes are taken after Redo, so a step that changed what the command
        // stores would show.
        std::uint64_t fnv = 14695981039346656037u;
        for (auto const byte : SaveCommand(*controller, *command))
            fnv = (fnv ^ byte) * 1099511628211u;
        EXPECT_EQ(fnv, hash) << names << (position ? " into " : " after ") << to;
    }
}

/// The sequence maps of a stored command, as it saves them: the count of groups, then each one's number, the count of
/// its pairs and the pairs.
std::vector<std::int32_t> SavedSequenceMaps(Kernel::Bytes const& stored)
{
    // The tag's four letters as a little-endian number gives them, then the type of an array of 4-byte integers.
    constexpr std::array<std::uint8_t, 5> start{'m', 'q', 'e', 's', 128 + 7};
    auto const found = std::search(stored.begin(), stored.end(), start.begin(), start.end());
    // An empty result means that no such field was saved, while a field without maps gives a
    // single 0.
    if (found == stored.end())
        return {};
    auto const field = found + std::ssize(start);
    auto const read = [&](std::ptrdiff_t at) {
        std::int32_t value = 0;
        std::memcpy(&value, &*(field + at), sizeof value);
        return value;
    };
    std::vector<std::int32_t> values;
    // The first four bytes hold the length in bytes of what follows. A length of 12 reads at 4, 8
    // and 12, hence the <=.
    for (std::int32_t at = 4; at <= read(0); at += 4)
        values.push_back(read(at));
    return values;
}

/// A group that a reparent leaves with no member keeps no sequence map, while an empty target keeps its empty one;
/// either way the reopened history saves the bytes that it was opened from, and its steps still run.
TEST_F(ReadingOrderTest, AReopenedReparentSavesTheBytesThatItCameFrom)
{
    struct Case
    {
        std::string names;
        int parent;
        int position;
        std::vector<std::int32_t> maps;
    };
    auto const empty = SaveDocumentAndHistory(*controller);
    // In {2, 1, 0, 2, 1, 1, 0} there are two groups: group 1 with no pairs, and group 2 with the
    // pair 1, 0, as b goes from 1 to 0 when a leaves. Groups go by their number before the step:
    // in the last case G is still 2, though x leaves in front of it.
    for (auto const& [names, parent, position, maps] :
         {Case{"ab", 1, 0, {1, 1, 0}}, Case{"ba", 2, 0, {0}}, Case{"a", 1, 0, {2, 1, 0, 2, 1, 1, 0}},
          Case{"ax", 2, 1, {1, 2, 1, 1, 2}}}) {
        SCOPED_TRACE(names + " into " + std::to_string(parent));
        Use(OpenDocument(empty));
        Build({"x", "E", "Gab", "y"}, "u");
        auto const before = Order();
        auto const command = MakeCounted<Reparent>(Find(names), parent, position);
        Execute(command);
        auto const after = Order();
        EXPECT_EQ(SavedSequenceMaps(SaveCommand(*controller, *command)), maps);
        auto const saved = SaveDocumentAndHistory(*controller);
        Use(OpenDocument(saved));
        EXPECT_TRUE(SaveDocumentAndHistory(*controller) == saved);
        Undo();
        EXPECT_EQ(Order(), before);
        Redo();
        EXPECT_EQ(Order(), after);
    }
}

TEST_F(ReadingOrderTest, AddInsertsAnEmptyGroupAndAnnouncesItOnce)
{
    Build({"x", "Ga"}, "u");
    Expect(MakeCounted<AddArticle>(), "0x 1G(a0) 2() -1u");
    Expect(MakeCounted<AddArticle>(-5), "0x 1G(a0) 2() -1u");
    Expect(MakeCounted<AddArticle>(0), "0() 1x 2G(a0) -1u");

    auto const revision = controller->GetExportArticlesRevision();
    Execute<AddArticle>(1);
    EXPECT_NE(controller->GetExportArticlesRevision(), revision);
    auto const added = FindNotification<ExportArticlesChangedNotification>()->GetAddedArticle();
    Undo();
    Redo();
    // Only the first run reports the added article. The one kept from that run must still give
    // number 1 after Undo and Redo.
    EXPECT_FALSE(FindNotification<ExportArticlesChangedNotification>()->GetAddedArticle());
    EXPECT_EQ(added->GetArticleIndex(*controller), 1);
}

TEST_F(ReadingOrderTest, DeleteLeavesTheMembersInTheGroupsPlace)
{
    Build({"Gabc", "E", "Hd", "", "y"});
    // Later numbers shift by the count of members less one, and gaps stay. G has three, so y goes
    // from 4 to 6; E has none, so y drops to 3; H has one, so y stays at 4.
    Expect(MakeCounted<Delete>(0), "0a 1b 2c 3E() 4H(d0) 6y");
    Expect(MakeCounted<Delete>(1), "0G(a0 b1 c2) 1H(d0) 3y");
    Expect(MakeCounted<Delete>(2), "0G(a0 b1 c2) 1E() 2d 4y");
    for (int const index : {-1, 4, std::numeric_limits<int>::max()})
        ExpectNoEffect(MakeCounted<Delete>(index));
}

TEST_F(ReadingOrderTest, TheFramesOfAStoryAreOneArticle)
{
    Build({"x"});
    auto const first = AddText("text");
    auto const second = AddText("");
    second->LinkAfter(*first);
    CheckLifeCycle(MakeCounted<Move>(ExportArticleList{MakeCounted<ExportArticleCollector>(second)}, -1));
    EXPECT_EQ(Order(), "0 1x");
    // The number sits on the text flow that the frames share, not on the frame that was moved.
    EXPECT_EQ(first->GetTextFlow()->GetArticleIndex(), 0);
    EXPECT_EQ(second->GetArticleIndex(), NoExportNumber);
    EXPECT_EQ(Find("x").front()->GetNodes().front()->Clone()->GetArticleIndex(), NoExportNumber);
}

TEST_F(ReadingOrderTest, RenamesOfOneArticleMerge)
{
    Build({"x", "Ga"});
    Expect(MakeCounted<Rename>(Find("G").front(), "K"), "0x 1K(a0)");
    EXPECT_FALSE(FindNotification<ExportArticlesChangedNotification>()->IsRenamed());
    Execute<Rename>(Find("x").front(), "y");
    EXPECT_TRUE(FindNotification<ExportArticlesChangedNotification>()->IsRenamed());
    EXPECT_EQ(Execute<Rename>(Find("y").front(), "z"), Outcome::Merged);
    EXPECT_EQ(Execute<Rename>(Find("a").front(), "b"), Outcome::Stacked);
    // The merged renames are one step: the first Undo takes back b, the second goes from z past y
    // to x, and Redo goes straight to z.
    Undo();
    Undo();
    EXPECT_EQ(Order(), "0x 1G(a0)");
    Redo();
    EXPECT_EQ(Order(), "0z 1G(a0)");
}

TEST_F(ReadingOrderTest, IncludeRestoresEachNodesOwnFlag)
{
    Build({}, "u");
    AddNode('v');
    auto const selection = Select(spread->GetChildren());
    Expect(MakeCounted<Include>(true, selection), "-1u -1v");
    Expect(MakeCounted<Include>(false, selection), "");
    EXPECT_EQ(Include(false, selection).GetDescription(),
              Kernel::LocalisedString("Exclude from Reading Order", "Command Description"));

    // This form stores one old flag for the whole selection and not one for each node, so its Undo
    // includes v as well.
    LoadWithFields(Include::GetTypeClassProperties(), [&](auto& out) {
        SaveObjectProperty(out, "@Sel"_tag, selection);
        out.SaveType("oinc"_tag, true);
    })->Undo();
    EXPECT_EQ(Order(), "-1u -1v");
}

TEST_F(ReadingOrderTest, HideEndsAutomaticHidingAlsoInItsOlderForm)
{
    Build({"x", "Ga"});
    auto const group = Find("G").front();
    group->SetHide(false, true);
    CheckLifeCycle(MakeCounted<Hide>(Find("xGG"), true));
    EXPECT_TRUE(Find("x").front()->IsHidden() && group->IsHidden() && !group->IsAutoHide());

    // These fields hold a single article with its old hidden and automatic flags, and Undo brings
    // both back.
    LoadWithFields(Hide::GetTypeClassProperties(), [&](auto& out) {
        out.SaveType("ohid"_tag, false);
        out.SaveType("oaut"_tag, true);
        SaveObjectProperty(out, "arti"_tag, group);
    })->Undo();
    EXPECT_TRUE(!group->IsHidden() && group->IsAutoHide());
}

/// Every command of the reading order, that is every class with "ExportArticle" in its name, takes its turn.
TEST_F(ReadingOrderTest, DamagedListsAndExtremeNumbersLoseNoArticle)
{
    Build({"x", "Gab"});
    int checked = 0;
    for (auto const* const type : Kernel::ClassProperties::GetAll()) {
        if (type->GetParent() && std::strstr(type->GetName(), "ExportArticle")) {
            ++checked;
            ExpectDamagedFieldsLoseNoArticle(type);
        }
    }
    // These are the seven commands that have a short name at the top. A further command of the
    // family fails here until the number is raised, and so does a search that finds too few.
    EXPECT_EQ(checked, 7);
}

} // namespace
