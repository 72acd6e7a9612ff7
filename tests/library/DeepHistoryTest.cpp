#include "commands/index/ReparentIndexTopicCommand.h"
#include "fuzz/EditableStream.h"
#include "fuzz/StoredDocuments.h"
#include "platform/document/DocumentStructure.h"
#include "platform/document/SpreadNode.h"
#include "platform/document/history/Storage.h"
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

/// Two chains of topics saved apart, and the stream edited so that the second hangs below the deepest of the first.
Kernel::Bytes SaveJoinedChains(int first, int second)
{
    auto const controller = DocumentController::Create({0, 0, 100, 100});
    auto& index = controller->GetDocument()->GetIndex();
    for (auto const& [name, length] : {std::pair("a", first), std::pair("b", second)}) {
        Kernel::Counted<Story::IndexTopic const> parent;
        for (int depth = 0; depth < length; ++depth) {
            auto const topic = MakeCounted<Story::IndexTopic>(name + std::to_string(depth), parent);
            EXPECT_TRUE(index.AddTopic(topic));
            parent = topic;
        }
    }
    auto records = Fuzzing::ParseStream(SaveDocument(*controller));
    auto const named = [&](std::string const& name) {
        for (std::uint32_t position = 0; position < records.size(); ++position) {
            for (auto const& field : records[position].fields) {
                if (field.tag == "Name"_tag && Kernel::Bytes(name.begin(), name.end()) == field.content)
                    return position;
            }
        }
        throw std::logic_error("no topic " + name);
    };
    auto const deepest = named("a" + std::to_string(first - 1));
    auto& root = records[named("b0")];
    for (auto& field : root.fields) {
        if (field.tag != "Prnt"_tag)
            continue;
        root.owned.push_back(deepest);
        auto const value = static_cast<std::uint32_t>(root.owned.size());
        field.content.resize(sizeof value);
        std::memcpy(field.content.data(), &value, sizeof value);
    }
    return Fuzzing::JoinStream(records);
}

// Such a chain once opened, and a mark of its deepest topic in a text deep in the tree made a document that could not
// be saved.
TEST(DeepTopicsInAStream, AreRefusedPastTheLimitOfTheIndex)
{
    constexpr int half = Kernel::MaxTreeDepth / 2;
    auto const opened = OpenDocument(SaveJoinedChains(half, Kernel::MaxTreeDepth + 1 - half));
    int longest = 0;
    for (auto const& topic : opened->GetDocument()->GetIndex())
        longest = std::max(longest, topic->DistanceToRoot());
    EXPECT_EQ(longest, Kernel::MaxTreeDepth);
    EXPECT_EQ(FindStructuralFault(*opened->GetDocument()), std::nullopt);
    for (int const second : {Kernel::MaxTreeDepth + 2 - half, Kernel::MaxTreeDepth + 1}) {
        try {
            OpenDocument(SaveJoinedChains(half, second));
            ADD_FAILURE() << "opened with " << second;
        } catch (Kernel::LoadException const& refusal) {
            EXPECT_STREQ(refusal.what(),
                         "The index is damaged: An index topic's chain of parents is longer than MaxTreeDepth (224)");
        }
    }
}

} // namespace
