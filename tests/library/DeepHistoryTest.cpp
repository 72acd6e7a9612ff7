#include "commands/index/ReparentIndexTopicCommand.h"
#include "fuzz/StoredDocuments.h"
#include "platform/document/DocumentStructure.h"
#include "platform/document/SpreadNode.h"
#include "platform/document/Storage.h"
#include "platform/kernel/Trace.h"
#include "platform/stock/AddChildNodesCommand.h"
#include "tests/support/DocumentTest.h"

namespace {

constexpr int ChainLength = Kernel::MaxTreeDepth / 4 + 4;
constexpr int Commands = 4;

/// 0 when a history of four additions of a chain, each inside the one before, loads; the Redo that would make the tree
/// pass the limit is refused, and the document stays savable.
int RedoPastTheLimit()
{
    Kernel::TraceSession const quiet([](std::string_view) {});
    auto const opened = OpenDocument(Fuzzing::SaveNestedAdditions(Commands, ChainLength));
    CommandQueue& queue = opened->GetQueue();
    while (queue.Redo()) {
        if (FindStructuralFault(*opened->GetDocument()))
            return 1;
    }
    // Three chains fit; the fourth is refused, and stays to be redone.
    auto const& spread = *opened->GetCurrentSpread();
    if (spread.CountLevelsBelow() != 3 * ChainLength || queue.GetRedoCount() != 1)
        return 2;
    auto const reopened = OpenDocument(SaveDocumentAndHistory(*opened));
    LoadCommand(*reopened, SaveCommand(*reopened, AddChildNodesCommand()));
    while (reopened->GetQueue().Undo()) {
        if (FindStructuralFault(*reopened->GetDocument()))
            return 3;
    }
    return reopened->GetCurrentSpread()->HasChildren() ? 4 : EXIT_SUCCESS;
}

// Such a history once made a tree of a hundred thousand levels, on which the structure check and closing crashed.
TEST(DeepHistoryDeathTest, LoadsAndTheRedoThatWouldPassTheLimitIsRefused)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(RedoPastTheLimit()), testing::ExitedWithCode(EXIT_SUCCESS), "");
}

TEST(DeepDocuments, TheFuzzersSeedsHoldUpThroughTheirWholeHistory)
{
    for (auto const& saved : Fuzzing::MakeDeepDocuments())
        EXPECT_NO_THROW(EXPECT_TRUE(Fuzzing::RunStoredDocument(saved)));
    EXPECT_NO_THROW(EXPECT_TRUE(Fuzzing::RunStoredDocument(Fuzzing::SaveValuesOfOneLength())));
    for (auto const& saved : Fuzzing::MakeStoryDocuments())
        EXPECT_NO_THROW(EXPECT_TRUE(Fuzzing::RunStoredDocument(saved)));
}

using DeepTopics = DocumentTest;

TEST_F(DeepTopics, AReparentThatWouldChainTopicsPastTheLimitIsRefused)
{
    Kernel::TraceSession const quiet([](std::string_view) {});
    auto& index = document->GetIndex();
    std::vector<Kernel::Counted<Story::IndexTopic const>> topics;
    for (int number = 0; number < Kernel::MaxTreeDepth + 3; ++number) {
        topics.push_back(MakeCounted<Story::IndexTopic>("t" + std::to_string(number)));
        ASSERT_TRUE(index.AddTopic(topics.back()));
    }
    for (std::size_t number = 1; number < topics.size(); ++number) {
        EXPECT_EQ(Execute<Commands::ReparentIndexTopicCommand>(topics[number], topics[number - 1]),
                  number == Kernel::MaxTreeDepth + 1 ? Outcome::Refused : Outcome::Stacked);
    }
    auto const depths = [&] {
        std::vector<int> each;
        for (auto const& topic : topics)
            each.push_back(topic->DistanceToRoot());
        return each;
    };
    auto const deepest = topics[Kernel::MaxTreeDepth];
    EXPECT_EQ(std::ranges::max(depths()), Kernel::MaxTreeDepth);
    EXPECT_EQ(topics[Kernel::MaxTreeDepth + 1]->GetParent(), nullptr);

    // A whole chain of topics below one cannot be hung lower either.
    EXPECT_EQ(Execute<Commands::ReparentIndexTopicCommand>(topics[1], topics.back()), Outcome::Refused);
    EXPECT_EQ(topics[1]->GetParent(), topics[0]);

    EXPECT_EQ(index.FindTopicByName("T0: t1: nothing"), nullptr);
    EXPECT_EQ(index.FindTopicByName(deepest->GetNameWithParents()), deepest);
    EXPECT_EQ(index.FindTopicByName("T2", "t0: T1"), topics[2]);
    EXPECT_EQ(index.FindTopicByName("t2", "t1"), nullptr);

    // Saved undone and redone after reopening, the history builds the same chain.
    while (Undo()) {
    }
    Reload();
    auto& reloaded = document->GetIndex();
    while (Redo()) {
    }
    int longest = 0;
    for (auto const& topic : reloaded)
        longest = std::max(longest, topic->DistanceToRoot());
    EXPECT_EQ(longest, Kernel::MaxTreeDepth);
    EXPECT_NO_THROW(Reload());
}

} // namespace
