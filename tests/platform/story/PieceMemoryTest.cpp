/*
 * Exercises the allocator that hands out fixed-size blocks from slabs, by itself, through a
 * piece's vector and through whole stories. The counts belong to the process, so the tests compare
 * them with a reading taken beforehand and not with zero. Blocks must come back to that reading as
 * soon as their holders go, whereas slabs stay until they are released explicitly.
 */
#include "platform/story/PieceMemory.h"
#include "platform/kernel/Archive.h"
#include "platform/story/Story.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace {

using Story::PieceMemory;

std::size_t BlocksInUse()
{
    return PieceMemory::GetCounts().blocks;
}

std::size_t Slabs()
{
    return PieceMemory::GetCounts().slabs;
}

/// Blocks taken and given back in a random order, each written whole while it is held and read back when it goes.
TEST(PieceMemory, GivesEachBlockToOneHolderAndKeepsItsSlabsForTheNext)
{
    // Empty slabs left by earlier tests would otherwise be reused and hide how many this test
    // needs.
    PieceMemory::ReleaseEmptySlabs();
    auto const blocksBefore = BlocksInUse();
    auto const slabsBefore = Slabs();
    // The fixed seed makes each run take the same steps.
    std::mt19937 random(7);
    std::map<std::byte*, unsigned> held; // and what each holds
    std::size_t mostSlabs = slabsBefore;
    for (unsigned step = 0; step < 20'000; ++step) {
        // Takes two times in three until 1,500 blocks are held, and then has to give one back, so
        // the number hovers near the limit and blocks keep changing hands.
        bool const take = held.empty() || (held.size() < 1'500 && random() % 3 != 0);
        if (take) {
            auto* const block = static_cast<std::byte*>(PieceMemory::Take());
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % PieceMemory::BlockBytes, 0u);
            ASSERT_TRUE(held.emplace(block, step).second) << "a block held already was given again";
            // Fills the block with the low byte of its step, which is checked when it is given
            // back; a block that overlapped another would have lost its pattern.
            std::memset(block, static_cast<int>(step & 0xFF), PieceMemory::BlockBytes);
        } else {
            auto const at = std::next(held.begin(), static_cast<std::ptrdiff_t>(random() % held.size()));
            std::vector<std::byte> const expected(PieceMemory::BlockBytes, static_cast<std::byte>(at->second & 0xFF));
            ASSERT_EQ(std::memcmp(at->first, expected.data(), expected.size()), 0) << "another holder wrote it";
            PieceMemory::Give(at->first);
            held.erase(at);
        }
        mostSlabs = std::max(mostSlabs, Slabs());
        if (step % 1'000 == 0) {
            ASSERT_TRUE(PieceMemory::KeepsTrueCounts()) << step;
        }
    }
    EXPECT_EQ(BlocksInUse(), blocksBefore + held.size());
    // 1,500 blocks at most fill six slabs: the blocks given back were taken again.
    EXPECT_LE(mostSlabs - slabsBefore, 7u);
    for (auto const& [block, step] : held)
        PieceMemory::Give(block);
    EXPECT_EQ(BlocksInUse(), blocksBefore);
    EXPECT_EQ(Slabs(), mostSlabs) << "empty slabs are kept";
    EXPECT_TRUE(PieceMemory::KeepsTrueCounts());
    PieceMemory::ReleaseEmptySlabs();
    EXPECT_EQ(Slabs(), slabsBefore);
    EXPECT_TRUE(PieceMemory::KeepsTrueCounts());
}

TEST(PieceMemory, APieceTakesABlockWhenItsGlyphsFillMoreThanHalfOfOne)
{
    using Piece = std::vector<Story::FormattedGlyph, Story::PieceAllocator<Story::FormattedGlyph>>;
    constexpr auto Fill = PieceMemory::BlockBytes / sizeof(Story::FormattedGlyph);
    // A block serves sizes from just over half of it up to all of it. A smaller piece would waste
    // most of a block and a larger one does not fit, so both get their memory elsewhere.
    for (auto const& [glyphs, fromBlock] : std::vector<std::pair<std::size_t, bool>>{
             {1, false}, {Fill / 2, false}, {Fill / 2 + 1, true}, {Fill, true}, {Fill + 1, false}}) {
        auto const before = BlocksInUse();
        {
            Piece piece;
            piece.reserve(glyphs);
            EXPECT_EQ(BlocksInUse() - before, fromBlock ? 1u : 0u) << glyphs;
        }
        EXPECT_EQ(BlocksInUse(), before) << glyphs;
    }
}

/// What makes a big story fast to open again: the memory of the closed one is there, untouched by the allocator.
TEST(PieceMemory, AStoryOpenedOnceAnotherHasGoneTakesNoNewSlab)
{
    std::string text;
    while (text.size() < 300'000)
        text += "A sentence of the story.\n";
    auto const saved = Kernel::SaveArchive(*Kernel::MakeCounted<Story::Story>(Story::GlyphString(text)));
    auto const blocksBefore = BlocksInUse();
    // The loaded objects go at the end of each call, so the counts inside are taken while the
    // story lives and those after it once it has gone.
    auto const open = [&] {
        auto const objects = Kernel::LoadArchive(saved);
        EXPECT_FALSE(objects.empty());
        // A lower bound that shows the story really uses blocks: 300,000 characters ask for at
        // least 585.
        EXPECT_GE(BlocksInUse() - blocksBefore, text.size() / 512);
        EXPECT_TRUE(PieceMemory::KeepsTrueCounts());
    };
    open();
    EXPECT_EQ(BlocksInUse(), blocksBefore);
    // Read after the first story has gone: its slabs are still kept, and the second opening must
    // manage with them.
    auto const slabs = Slabs();
    open();
    EXPECT_EQ(Slabs(), slabs);
    EXPECT_EQ(BlocksInUse(), blocksBefore);
}

} // namespace
