#include "platform/document/DocumentController.h"
#include "platform/document/DocumentStructure.h"
#include "platform/document/SpreadNode.h"
#include "platform/document/TextNode.h"
#include "platform/document/history/Storage.h"
#include "platform/document/selection/TextSelection.h"
#include "platform/stock/ReplaceTextCommands.h"
#include "platform/story/Delta.h"
#include "platform/story/PieceMemory.h"
#include "tests/support/DocumentTest.h"
#include "tests/wholeness/FailingAllocation.h"

#include <malloc.h>

namespace {

/// A story of a million glyphs, which takes some 24 MB, and steps that each may take no more than one of them.
class LongStory : public DocumentTest
{
protected:
    LongStory()
    {
        std::string text;
        while (text.size() < 1'000'000)
            text += "A sentence of the story. ";
        frame->SetText(Story::GlyphString(text));
        spread->AddChildBack(NodeChildListType::Main, frame);
        original = frame->GetStory().GetAll().GetString();
    }

    Outcome Delete(std::size_t at) { return Execute<DeleteTextCommand>(SelectText(frame, {{at, at + 1}})); }

    Counted<FrameTextNode> frame = MakeCounted<FrameTextNode>(Kernel::RectT<double>{0, 0, 500, 500});
    std::string original;
};

TEST_F(LongStory, AnEditFarFromTheLastOneNeedsMemoryForTheEditAndNotForTheStory)
{
    auto const length = frame->GetStory().GetLength();
    {
        // A slab of the memory for pieces is the most that an edit may ask for, whatever the story's length.
        LargestAllocation const bound(Story::PieceMemory::SlabBytes);
        for (auto const at : {std::size_t{0}, length - 2, length / 2, std::size_t{1}})
            ASSERT_EQ(Delete(at), Outcome::Stacked);
        for (int step = 0; step < 4; ++step)
            ASSERT_TRUE(Undo());
        ASSERT_TRUE(Redo());
        ASSERT_TRUE(Redo());
    }
    auto expected = original;
    expected.erase(0, 1);
    expected.erase(length - 2, 1);
    EXPECT_EQ(frame->GetStory().GetAll().GetString(), expected);
}

/// The texts, flows and stories that a stream makes hold nothing until they are loaded: an open that runs out of
/// memory at any allocation fails as a whole, and what it had made and loaded by then goes with it.
TEST(OpeningStories, AnOpenThatRunsOutOfMemoryAnywhereFailsAndLeavesNothingBehind)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    auto const spread = controller->GetCurrentSpread();
    auto const first = MakeCounted<FrameTextNode>(Kernel::RectT<double>{0, 0, 500, 500});
    std::string text;
    while (text.size() < 3'000) // several pieces
        text += "Η αλεπού, the fox.\n";
    first->SetText(Story::GlyphString(text));
    auto& story = first->GetMutableStory();
    story.ReplaceText({story, {5, 5}}, Story::GlyphString(MakeCounted<Story::CustomFieldGlyph>("field")));
    story.FormatText({story, {0, 40}}, *Story::MakeDelta(Story::ParagraphAtt::String::StyleName, "Heading"));
    auto const second = MakeCounted<FrameTextNode>(Kernel::RectT<double>{0, 500, 500, 1000});
    spread->AddChildBack(NodeChildListType::Main, first);
    spread->AddChildBack(NodeChildListType::Main, second);
    second->LinkAfter(*first);
    spread->AddChildBack(NodeChildListType::Main,
                         MakeCounted<ArtTextNode>(MakeCounted<Story::Story>(Story::GlyphString("on a point"))));
    auto const saved = SaveDocument(*controller);
    auto const expected = SaveDocument(*OpenDocument(saved)); // and what opening keeps for later is there now

    // Each open asks for a slab of memory for its pieces, as the first in a process does, so that its failure is
    // among those met.
    auto const inUse = [] {
        Story::PieceMemory::ReleaseEmptySlabs();
        return static_cast<long long>(mallinfo2().uordblks);
    };
    [[maybe_unused]] auto const before = inUse();
    auto const blocks = Story::PieceMemory::GetCounts().blocks;
    for (long k = 1;; ++k) {
        Story::PieceMemory::ReleaseEmptySlabs();
        Counted<DocumentController> opened;
        bool failed = false;
        {
            FailingAllocation const failing(k);
            try {
                opened = OpenDocument(saved);
            } catch (std::exception const&) {
                failed = true;
            }
            ASSERT_TRUE(!failed || failing.HasFailed()) << k;
        }
        if (!failed) {
            EXPECT_EQ(SaveDocument(*opened), expected);
            EXPECT_EQ(FindStructuralFault(*opened->GetDocument()), std::nullopt);
            EXPECT_GT(k, 100); // so many allocations failed in turn
            break;
        }
        ASSERT_EQ(Story::PieceMemory::GetCounts().blocks, blocks) << k;
        ASSERT_TRUE(Story::PieceMemory::KeepsTrueCounts()) << k;
        // Less than a piece of a story, and than its text: small blocks that were given back may stay with the
        // allocator's cache of the thread. The sanitizer checks for leaks itself.
#if !defined(__SANITIZE_ADDRESS__)
        ASSERT_LT(inUse() - before, 4'096) << "after the allocation " << k << " failed";
#endif
    }
}

/// The memory for pieces asks the allocator for a slab only when every slab that it has is full: that one failing
/// leaves it as it was, and the next asks again.
TEST(PieceMemory, ASlabThatCannotBeHadFailsTheBlockAndChangesNothing)
{
    using Story::PieceMemory;
    PieceMemory::ReleaseEmptySlabs();
    std::vector<void*> held;
    auto const slabs = PieceMemory::GetCounts().slabs;
    while (PieceMemory::GetCounts().slabs == slabs)
        held.push_back(PieceMemory::Take());
    // The new slab's first block is held: fill the rest of it.
    for (std::size_t block = 1; block < PieceMemory::SlabBytes / PieceMemory::BlockBytes; ++block)
        held.push_back(PieceMemory::Take());
    auto const counts = PieceMemory::GetCounts();
    {
        FailingAllocation const failing(1);
        EXPECT_THROW(PieceMemory::Take(), std::bad_alloc);
        EXPECT_TRUE(failing.HasFailed());
    }
    EXPECT_EQ(PieceMemory::GetCounts().slabs, counts.slabs);
    EXPECT_EQ(PieceMemory::GetCounts().blocks, counts.blocks);
    EXPECT_TRUE(PieceMemory::KeepsTrueCounts());
    held.push_back(PieceMemory::Take());
    EXPECT_EQ(PieceMemory::GetCounts().slabs, counts.slabs + 1);
    for (auto* const block : held)
        PieceMemory::Give(block);
    PieceMemory::ReleaseEmptySlabs();
    EXPECT_EQ(PieceMemory::GetCounts().slabs, slabs);
    EXPECT_TRUE(PieceMemory::KeepsTrueCounts());
}

} // namespace
