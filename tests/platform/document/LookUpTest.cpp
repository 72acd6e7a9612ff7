/*
 * Checks the document's quick answers against slow ones worked out here: a sibling's order and
 * index, the place of a data merge source, whether a node is a symbol, an article's number and the
 * end of a run of keys. Random edits from fixed seeds run inside a Kernel::Rollback, which takes
 * them back at the end of its scope unless it was committed. Questions are asked between the
 * edits, so whatever the document keeps for its answers has to follow both the edits and their
 * undoing. FindStructuralFault is asked along the way as a second witness.
 */
#include "platform/document/DocumentNode.h"
#include "platform/document/DocumentStructure.h"
#include "platform/document/SpreadNode.h"
#include "platform/document/datamerge/DataMergeSource.h"
#include "tests/support/DocumentTest.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <random>

namespace {

using LookUp = DocumentTest;

/// Whether the orders grow along the list, and the ordered selection follows the list.
void ExpectInOrder(Node const& parent)
{
    std::vector<Counted<Node>> reversed;
    std::vector<Node const*> children;
    for (Node* child = parent.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (Node const* const next = child->GetNextSibling()) {
            ASSERT_LT(child->GetOrderInList(), next->GetOrderInList());
        }
        // Handed over back to front, so that GetOrdered cannot pass by keeping the order it was
        // given.
        reversed.insert(reversed.begin(), Counted<Node>(child));
        children.push_back(child);
    }
    std::vector<Node const*> ordered;
    for (auto const& node : Selection::CreateWithNodes(reversed)->GetOrdered()->GetNodes())
        ordered.push_back(node);
    EXPECT_EQ(ordered, children);
}

TEST_F(LookUp, SiblingsStayInOrderWhereverTheyAreInserted)
{
    struct Case
    {
        std::string_view name;
        std::function<Node*(Node& parent, std::minstd_rand&)> next; ///< Where each insert goes.
    };
    // A null place means the back. Inserting before the last child leaves that child last, so new
    // nodes go into the same gap until a removal takes it away; inserting at the front does the
    // same at the other end.
    std::vector<Case> const cases{
        {"back", [](Node&, std::minstd_rand&) -> Node* { return nullptr; }},
        {"front", [](Node& parent, std::minstd_rand&) { return parent.GetFirstChild(); }},
        {"always before the same node", [](Node& parent, std::minstd_rand&) { return parent.GetLastChild(); }},
        {"anywhere",
         [](Node& parent, std::minstd_rand& random) {
             Node* child = parent.GetFirstChild();
             // Takes 0 to CountChildren() steps. With three children, three steps run off the end
             // and give null, which is the back.
             for (auto steps = random() % (parent.CountChildren() + 1); child && steps > 0; --steps)
                 child = child->GetNextSibling();
             return child;
         }},
    };
    for (auto const& [name, next] : cases) {
        SCOPED_TRACE(name);
        auto const parent = AddGroup(spread, std::string(name));
        std::minstd_rand random(3);
        for (int i = 0; i < 3'000; ++i) {
            ASSERT_TRUE(parent->InsertChild(NodeChildListType::Main, MakeCounted<ShapeNode>(), next(*parent, random)));
            // Comes right after an insert, so there is a child to pick. The first round empties
            // the group again; of 3,000 nodes 429 are removed and 2,571 stay.
            if (i % 7 == 0)
                parent->GetChildren()[random() % parent->CountChildren()]->RemoveFromParent();
        }
        ExpectInOrder(*parent);
    }
}

TEST_F(LookUp, IndicesFollowInsertsAndRemovalsAnywhereAlsoWhenTakenBack)
{
    // Each edit leaves those in front of it counted, so that a question about them, or about one just after the edit,
    // counts little; each answer is checked against the place, and what stays counted against a fresh walk.
    auto const parent = AddGroup(spread, "g");
    std::minstd_rand random(5);
    // Finds a place by walking the siblings, independently of GetIndexInList. The place just past
    // the last child gives null, so an insert there goes to the back.
    auto const at = [&](std::size_t place) {
        Node* child = parent->GetFirstChild();
        while (child && place-- > 0)
            child = child->GetNextSibling();
        return child;
    };
    for (int round = 0; round < 200; ++round) {
        Kernel::Rollback rollback;
        for (int edit = 0; edit < 10; ++edit) {
            auto const count = parent->CountChildren();
            // Below five children it always inserts, and above that two times in three, so the
            // list tends to grow. A removal leaves at least four, which keeps the divisors below
            // from being zero.
            if (count < 5 || random() % 3) {
                ASSERT_TRUE(
                    parent->InsertChild(NodeChildListType::Main, MakeCounted<ShapeNode>(), at(random() % (count + 1))));
            } else {
                at(random() % count)->RemoveFromParent();
            }
            for (auto questions = random() % 3; questions > 0; --questions) {
                auto const place = random() % parent->CountChildren();
                ASSERT_EQ(at(place)->GetIndexInList(), place);
            }
        }
        ASSERT_EQ(FindStructuralFault(*document), std::nullopt);
        if (random() % 2)
            rollback.Commit();
    }
    EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
    EXPECT_EQ(parent->GetLastChild()->GetIndexInList(), parent->CountChildren() - 1);
}

TEST_F(LookUp, SourcesAreFoundWhereAWalkFindsThemAlsoWhenTakenBack)
{
    // A pool of sources, some put in twice and one null, edited one at a time and now and then as a whole list.
    std::vector<Counted<DataMergeSource>> pool{nullptr};
    for (int i = 0; i < 12; ++i)
        pool.push_back(MakeCounted<DataMergeSource>());
    std::minstd_rand random(11);
    // The const overload, so that the writable list is asked for in the whole-list edit alone. The
    // reference shows the current sources throughout.
    auto const& sources = std::as_const(*document).GetDataMergeSettings();
    // The expected answer: the first place where the source stands, if it is in twice, and nothing
    // if it is not in. Null is looked for like any other entry.
    auto const expect = [&](DataMergeSource const* source) -> std::optional<std::size_t> {
        auto const found = std::ranges::find(sources, source, &Counted<DataMergeSource>::Get);
        if (found == sources.end())
            return std::nullopt;
        return static_cast<std::size_t>(found - sources.begin());
    };
    for (int round = 0; round < 300; ++round) {
        Kernel::Rollback rollback;
        for (int edit = 0; edit < 8; ++edit) {
            auto const count = sources.size();
            // Of ten kinds, 0 swaps two entries through the writable list, 1 to 5 insert and 6 to
            // 9 remove. An empty list always takes an insert, and so does kind 0 with a single
            // entry.
            if (auto const kind = random() % 10; kind == 0 && count > 1) {
                auto& whole = document->GetDataMergeSettings();
                std::swap(whole[random() % count], whole[random() % count]);
            } else if (kind < 6 || count == 0) {
                document->InsertDataMergeSource(random() % (count + 1), pool[random() % pool.size()]);
            } else {
                document->RemoveDataMergeSource(random() % count);
            }
            for (auto questions = random() % 4; questions > 0; --questions) {
                auto const* const source = pool[random() % pool.size()].Get();
                ASSERT_EQ(document->FindDataMergeSource(source), expect(source)) << "round " << round;
            }
        }
        ASSERT_EQ(FindStructuralFault(*document), std::nullopt);
        if (random() % 2)
            rollback.Commit();
    }
    for (auto const& source : pool)
        EXPECT_EQ(document->FindDataMergeSource(source.Get()), expect(source.Get()));
}

TEST_F(LookUp, AnswersFollowEditsThatAStepTakesBack)
{
    auto const symbol = MakeCounted<ShapeNode>();
    auto const record = MakeCounted<ExportArticle>();
    document->SetArticle(4, record);
    {
        // Never committed, so the symbol and both article edits are undone at the closing brace:
        // the record goes from 4 to 2 and back to 4.
        Kernel::Rollback rollback;
        document->InsertSymbol(document->GetSymbols().size(), symbol);
        EXPECT_TRUE(document->IsSymbol(symbol));
        document->SetArticle(4, nullptr);
        document->SetArticle(2, record);
        EXPECT_EQ(document->FindArticleNumber(record), 2);
    }
    EXPECT_FALSE(document->IsSymbol(symbol));
    EXPECT_EQ(document->FindArticleNumber(record), 4);

    // Kept under two numbers, as a damaged file may have it, a record answers to the lower.
    document->SetArticles({{-1, record}, {7, record}, {5, record}});
    // Of the keys -1, 5 and 7 the answer is 5: the negative key is passed over, though it is the
    // lowest.
    EXPECT_EQ(document->FindArticleNumber(record), 5);
    document->InsertSymbol(0, symbol);
    EXPECT_TRUE(document->IsSymbol(symbol));
    document->RemoveSymbol(0);
    EXPECT_FALSE(document->IsSymbol(symbol));
    // Replaces the list through the writable reference, without InsertSymbol, and the answer must
    // follow all the same.
    document->EditSymbols() = {symbol};
    EXPECT_TRUE(document->IsSymbol(symbol));
    EXPECT_FALSE(document->IsSymbol(spread));
}

/// The end of each run of consecutive keys, worked out from the map.
void ExpectRunsOfKeys(DocumentNode const& document, int from, int to)
{
    auto const& records = document.GetArticles();
    // Wider than int because the range may end at the largest int, where an int counter would
    // overflow instead of ending the loop.
    for (std::int64_t key = from; key <= to; ++key) {
        std::optional<int> end;
        if (records.contains(static_cast<int>(key))) {
            end = static_cast<int>(key);
            // The limit is tested before 1 is added, so the sum cannot overflow. With keys 3, 4, 5
            // and 8, asking for 3 gives 5, for 8 gives 8 and for 6 nothing.
            while (*end < std::numeric_limits<int>::max() && records.contains(*end + 1))
                ++*end;
        }
        ASSERT_EQ(document.FindEndOfKeyRun(static_cast<int>(key)), end) << key;
    }
}

TEST_F(LookUp, RunsOfArticleKeysFollowEveryEditAndItsTakingBack)
{
    constexpr int top = std::numeric_limits<int>::max();
    auto const record = MakeCounted<ExportArticle>();
    std::mt19937 random(3);
    // Thirteen keys around zero, -6 to 6, then the thirteen that end at the largest int.
    for (int const base : {-6, top - 12}) {
        for (int round = 0; round < 150; ++round) {
            auto const before = document->GetArticles();
            {
                Kernel::Rollback rollback;
                for (int edit = 0; edit < 3; ++edit) {
                    int const key = base + static_cast<int>(random() % 13);
                    document->SetArticle(key, random() % 2 ? record : nullptr);
                }
                // A failed ASSERT leaves only the helper it stands in; this wrapper ends the test
                // as well.
                ASSERT_NO_FATAL_FAILURE(ExpectRunsOfKeys(*document, base, base + 12));
                if (random() % 3)
                    rollback.Commit();
            }
            ASSERT_NO_FATAL_FAILURE(ExpectRunsOfKeys(*document, base, base + 12));
            // Rounds 0, 50 and 100 put the whole map back as it was before the round, so that
            // replacing it at once is mixed with single edits.
            if (round % 50 == 0)
                document->SetArticles(before);
        }
    }
}

} // namespace
