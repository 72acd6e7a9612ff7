/*
 * Checks tiled bitmaps whose tiles share storage until a write makes them differ, along with the
 * integer rectangles used to address them. The bitmap tests write through an accessor or a tile
 * replacement, then compare storage pointers as well as pixels, because equal pixels alone would
 * not show whether a tile was copied. Clones serve as the second owner that forces a copy. Later
 * tests build on that sharing for undo and redo, delayed loading, mipmaps and archives. The
 * rectangle tests stand apart and pin down rounding and overflow.
 */
#include "platform/kernel/Numeric.h"
#include "platform/kernel/Properties.h"
#include "platform/kernel/Trace.h"
#include "platform/raster/PixelAccessor.h"
#include "platform/raster/TileChanges.h"
#include "platform/raster/TileReplacement.h"
#include "tests/support/Pixels.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>

using namespace Raster;
using namespace Testing;
using Kernel::MakeCounted;

namespace {

// The accessor is a temporary, so it is gone when the statement ends and the tile is no longer
// held for writing once this returns. Tests that check sharing straight after a call rely on that.
void Poke(DynamicBitmap& bitmap, int x, int y, std::uint8_t value)
{
    *PixelAccessor(bitmap).MoveTo(x, y).Get<std::uint8_t>(0) = value;
}

TEST(Bitmap, KeepsEachChannelInTilesOf256By256Bytes)
{
    auto const bitmap = MakeCounted<DynamicBitmap>(400, 300, Format::RGBA16);
    PixelAccessor writer(*bitmap);
    auto const pixel = writer.MoveTo(300, 10);
    // With 2 bytes per channel value a tile is 128 pixels wide. So x = 300 lies in column 2 at
    // pixel 44, and the offset is 10 * 256 + 44 * 2 = 2648. The tile arguments are channel,
    // column, row.
    EXPECT_EQ(pixel.planes[1], bitmap->GetConstTile(1, 2, 0).GetConstBuffer() + 2648);
    // One position was visited, which gives storage to one tile in each of the four channels.
    EXPECT_EQ(std::ranges::count_if(bitmap->GetTiles(), &Tile::PeekStorage), 4) << "unwritten tiles take no memory";

    writer.MoveTo(399, 299);
    // The last tile starts at 3 * 128 = 384 and 1 * 256 = 256, and its rectangle is cut off at the
    // bitmap's edge.
    EXPECT_EQ(writer.GetTileRect(), (PixelRect{384, 256, 400, 300}));
    writer.MoveTo(300, 11);
    writer.ReleaseTiles();
    EXPECT_EQ(writer.GetTileRect(), PixelRect{});
    EXPECT_FALSE(HasReferencedTiles(*bitmap));
}

TEST(Bitmap, CopiesATileOnlyWhenItsStorageIsShared)
{
    // 300 one-byte pixels span two tiles, so a write at x = 0 can be told apart from what happens
    // to column 1.
    auto const bitmap = MakeBitmap(Format::A8, 300, 1, Pixel{1});
    auto const* const storage = bitmap->GetConstTile(0, 0, 0).PeekStorage();
    ConstPixelAccessor reader(*bitmap);
    auto const* const held = reader.MoveTo(0, 0).Get<std::uint8_t>(0);
    Poke(*bitmap, 0, 0, 2);
    EXPECT_EQ(bitmap->GetConstTile(0, 0, 0).PeekStorage(), storage) << "a reader causes no copy";

    auto clone = bitmap->Clone();
    Poke(*bitmap, 0, 0, 3);
    EXPECT_EQ(PixelAt(*clone, 0, 0), Pixel{2});
    // Copying goes tile by tile: column 1 was not written and is still shared.
    EXPECT_EQ(bitmap->GetConstTile(0, 1, 0).PeekStorage(), clone->GetConstTile(0, 1, 0).PeekStorage());
    clone = nullptr;
    EXPECT_EQ(*held, 2) << "what a reader holds outlives its last owner";

    PixelAccessor writer(*bitmap);
    auto* const open = writer.MoveTo(0, 0).Get<std::uint8_t>(0);
    // The order matters: the writer already has its pointer when the clone is taken, and the write
    // through that pointer comes afterwards.
    clone = bitmap->Clone();
    *open = 4;
    EXPECT_EQ(PixelAt(*clone, 0, 0), Pixel{3}) << "an open writer cannot reach a later clone";
}

TEST(Bitmap, WritersThatLeaveThePixelsAsTheyWereShareTheTileAgain)
{
    auto const bitmap = MakeBitmap(Format::A8, 300, 1, Pixel{1});
    auto const clone = bitmap->Clone();
    auto const sharesWithClone = [&](int column) {
        return bitmap->GetConstTile(0, column, 0).PeekStorage() == clone->GetConstTile(0, column, 0).PeekStorage();
    };
    // Writes the value that is already there. Any copy made for the write has to be dropped again
    // for the check below to hold.
    Poke(*bitmap, 0, 0, 1);
    EXPECT_TRUE(sharesWithClone(0));
    Poke(*bitmap, 0, 0, 2);
    EXPECT_FALSE(sharesWithClone(0));

    // What a reader holds of the copy outlives it.
    PixelAccessor writer(*bitmap);
    *writer.MoveTo(299, 0).Get<std::uint8_t>(0) = 1;
    ConstPixelAccessor reader(*bitmap);
    auto const* const held = reader.MoveTo(299, 0).Get<std::uint8_t>(0);
    // Releasing is the moment at which the unchanged tile goes back to the shared storage. The
    // reader still points at the copy, so that must stay alive.
    writer.ReleaseTiles();
    EXPECT_TRUE(sharesWithClone(1));
    EXPECT_EQ(*held, 1);
    reader.ReleaseTiles();

    // A tile written whole keeps its storage where nothing differs.
    auto const replace = [&](std::uint8_t value) {
        TileReplacement replacement(*bitmap, 256, 0);
        // Fills the entire tile through the pointer to its first row, including the part beyond
        // the bitmap's 44 remaining pixels.
        std::memset(replacement.GetRow(0).planes[0], value, TileBytes);
        replacement.Commit();
    };
    replace(0);
    EXPECT_FALSE(sharesWithClone(1));
    auto const* const zeros = bitmap->GetConstTile(0, 1, 0).PeekStorage();
    // The first call turned ones into zeros and so changed the storage. This one brings identical
    // bytes, and the pointer must stay the same.
    replace(0);
    EXPECT_EQ(bitmap->GetConstTile(0, 1, 0).PeekStorage(), zeros);

    // Zero written into an unwritten tile leaves it unwritten.
    auto const blank = MakeCounted<DynamicBitmap>(300, 1, Format::A8);
    Poke(*blank, 280, 0, 0);
    EXPECT_EQ(blank->GetConstTile(0, 1, 0).PeekStorage(), nullptr);
    Poke(*blank, 280, 0, 5);
    EXPECT_NE(blank->GetConstTile(0, 1, 0).PeekStorage(), nullptr);
}

TEST(Bitmap, ChangesOfTilesGoBothWaysAndATakenBackStepRestoresTheTilesThatTheyWrote)
{
    // Makes 4 by 3 tiles. The two writes land in column 0, row 0 and column 2, row 1.
    auto const bitmap = MakeBitmap(Format::A8, 1000, 600, Pixel{1});
    auto const before = bitmap->Clone();
    Poke(*bitmap, 10, 10, 2);
    Poke(*bitmap, 700, 500, 3);
    TileChanges const changes(*before, *bitmap);
    auto const after = bitmap->Clone();

    changes.Undo(*bitmap);
    EXPECT_EQ(PixelAt(*bitmap, 10, 10), Pixel{1});
    EXPECT_EQ(PixelAt(*bitmap, 700, 500), Pixel{1});
    {
        // Must be declared before the redo, since leaving the scope takes back the tile writes
        // made while it exists. That covers the redo and the unrelated write at 300, 300 in column
        // 1, row 1.
        Kernel::Rollback rollback;
        changes.Redo(*bitmap);
        EXPECT_EQ(PixelAt(*bitmap, 700, 500), Pixel{3});
        Poke(*bitmap, 300, 300, 4); // a write of another tile in the same step
    }
    // Compares pointers, so restoring equal pixels in fresh storage would fail.
    for (std::size_t i = 0; i < bitmap->GetTiles().size(); ++i)
        EXPECT_EQ(bitmap->GetTiles()[i].PeekStorage(), before->GetTiles()[i].PeekStorage()) << i;

    changes.Redo(*bitmap);
    for (std::size_t i = 0; i < bitmap->GetTiles().size(); ++i)
        EXPECT_EQ(bitmap->GetTiles()[i].PeekStorage(), after->GetTiles()[i].PeekStorage()) << i;
}

TEST(Bitmap, SessionsForceADelayedLoadOnceForAllClones)
{
    int loads = 0;
    auto const bitmap = MakeCounted<DynamicBitmap>(2, 2, Format::A8);
    // The counter doubles as the width of the loaded bitmap, so only a load that raises it to 2
    // matches the 2 by 2 size.
    bitmap->SetDelayLoader([&](bool const*) { return MakeBitmap(Format::A8, ++loads, 2, Pixel{9}); });
    auto const clone = bitmap->Clone();
    bool const aborted = true;
    bitmap->ForceDelayLoad(&aborted);
    EXPECT_TRUE(bitmap->IsPendingDelayLoad());
    // Sets the counter so that the next load yields width 2, whether or not the aborted attempt
    // ran the loader.
    loads = 1;

    std::vector<std::string> lines;
    Kernel::TraceSession const trace([&](std::string_view text) { lines.emplace_back(text); });
    EXPECT_EQ(PixelAt(*bitmap, 1, 1), Pixel{9});
    EXPECT_EQ(*PixelAccessorSession(*clone).MoveTo(1, 1).Get<std::uint8_t>(0), 9);
    EXPECT_EQ(PixelAt(*clone, 0, 0), Pixel{9});
    // One load served both the bitmap and the clone made before it; a second would have left 3
    // here.
    EXPECT_EQ(loads, 2);
    using testing::HasSubstr;
    EXPECT_THAT(lines, testing::ElementsAre(HasSubstr("blocking, abortable"), HasSubstr("blocking, non-abortable")));
}

TEST(Bitmap, PixelsThatCannotBeLoadedAreNotHandedOutAsBlank)
{
    DynamicBitmap lost(2, 2, Format::A8);
    lost.SetDelayLoader([](bool const*) { return nullptr; });
    EXPECT_THROW(ToBuffer(lost), Kernel::Exception);
}

TEST(Bitmap, MipmapsWeighColourByAlphaAndFollowWrites)
{
    std::vector<Pixel> const row{{200, 255}, {10, 0}, {100, 51}, {40, 102}, {77, 10}};
    auto const bitmap = MakeBitmap(Format::IA8, 5, 1, [&](int x, int) { return row[x]; });
    bitmap->SetMipmapMode(MipmapMode::Immediate);
    bitmap->SetMipmapListener(1);
    bitmap->UpdateMipmaps(1);
    auto const level = bitmap->GetMipmap(1);
    // Alpha is averaged and colour is weighted by alpha. The second pair gives (100 * 51 + 40 *
    // 102) / 153 = 60 with alpha 76.5 rounded up to 77. In the first, the transparent 10 adds
    // nothing to 200. The odd last pixel has no partner and stays as it is.
    std::vector<Pixel> reduced{{200, 128}, {60, 77}, {77, 10}};
    auto const expected = [&](int x, int) { return reduced[x]; };
    ASSERT_EQ(level->GetBounds(), (PixelRect{0, 0, 3, 1}));
    EXPECT_TRUE(HasPixels(*level, expected));

    Poke(*bitmap, 4, 0, 5);
    // The right and bottom edges are exclusive, so this names just the pixel at x = 4.
    bitmap->InvalidateMipmaps({4, 0, 5, 1});
    EXPECT_TRUE(HasPixels(*level, expected)) << "a level in use doesn't change";
    // The lambda captured this vector by reference, so the change alters what the next check
    // expects.
    reduced[2][0] = 5;
    EXPECT_TRUE(HasPixels(*bitmap->GetMipmap(1), expected));

    bitmap->SetMipmapOnly(true);
    EXPECT_FALSE(bitmap->Clone()->IsMipmapOnly());
    EXPECT_EQ(bitmap->Clone()->GetMipmapListeners(), (DynamicBitmap::MipmapListeners{{1, {.ready = true}}}));
}

TEST(Bitmap, SavesSharedTilesOnceAndUnwrittenOnesNotAtAll)
{
    auto const bitmap = MakeCounted<DynamicBitmap>(600, 300, Format::A8, MipmapMode::Manual);
    Poke(*bitmap, 3, 4, 5);
    // Makes two tiles of one bitmap share storage, with no clone involved.
    bitmap->GetMutableTile(0, 1, 0) = bitmap->GetConstTile(0, 0, 0);
    auto const bytes = Kernel::SaveArchive(*bitmap);
    // The limit has room for one tile's bytes plus a little bookkeeping, not for two tiles.
    EXPECT_LT(bytes.size(), TileBytes + 1000u);

    auto const loaded = CachedInterfaceCast<DynamicBitmap>(Kernel::LoadArchive(bytes).front());
    EXPECT_TRUE(SamePixels(*loaded, *bitmap));
    EXPECT_EQ(Kernel::SaveArchive(*loaded), bytes);
    Poke(*loaded, 3, 4, 6);
    // Pixel 259 is pixel 3 of the second tile. It keeps 5 because loading restored the sharing and
    // the write then copied the first tile.
    EXPECT_EQ(PixelAt(*loaded, 259, 4), Pixel{5});
}

/// Saves itself as a bitmap with any fields.
struct ForgedBitmap : DynamicBitmap
{
    int width = 0;
    int format = 0;
    std::size_t tiles = 0;

    void Save(Kernel::OutSerialiser& out) const override
    {
        out.SaveType("Wdth"_tag, width);
        out.SaveType("Hght"_tag, 1);
        out.SaveType("Frmt"_tag, format);
        // The list holds null pointers, so just the number of tiles is forged, not their content.
        out.SaveObjects("Tils"_tag, std::vector<Kernel::Serialisable const*>(tiles));
    }
};

TEST(Bitmap, RefusesStoredSizesThatDoNotAddUp)
{
    auto const load = [](int width, int format, std::size_t tiles) {
        auto const forged = MakeCounted<ForgedBitmap>();
        std::tie(forged->width, forged->format, forged->tiles) = std::tie(width, format, tiles);
        Kernel::LoadArchive(Kernel::SaveArchive(*forged));
    };
    // The control case: it shows that a forged archive loads when its numbers agree, so the
    // refusals below come from the numbers.
    EXPECT_NO_THROW(load(300, 0, 8));
    EXPECT_THROW(load(300, 0, 4), Kernel::LoadException);
    EXPECT_THROW(load(300, 8, 8), Kernel::LoadException);
    EXPECT_THROW(load(-1, 0, 0), Kernel::LoadException);
    EXPECT_THROW(load(std::numeric_limits<int>::max(), 0, 0), Kernel::LoadException);
}

TEST(PixelRect, TouchingRectanglesShareAnEdge)
{
    // Touching gives an empty rectangle that keeps its position, while a gap of one pixel gives
    // the default one. Corners in reverse order are sorted first.
    EXPECT_EQ(Intersection({0, 0, 10, 10}, {10, 0, 20, 10}), (PixelRect{10, 0, 10, 10}));
    EXPECT_EQ(Intersection({0, 0, 10, 10}, {11, 0, 20, 10}), PixelRect{});
    EXPECT_EQ(Intersection({10, 10, 0, 0}, {5, 5, 20, 20}), (PixelRect{5, 5, 10, 10}));
}

TEST(PixelRect, MapsOutwardAndSurvivesWildMatrices)
{
    using Kernel::Affine;
    using Limits = std::numeric_limits<int>;
    auto const map = [](PixelRect rect, Affine const& matrix) {
        TransformRectOutward(rect, matrix);
        return rect;
    };
    // The negative scale swaps top and bottom: 3 becomes -1.5, which rounds outward to -2, and the
    // right edge 1.5 becomes 2.
    EXPECT_EQ(map({0, 0, 3, 3}, Affine::Scale(0.5, -0.5)), (PixelRect{0, -2, 2, 0}));
    // Edges within a tiny distance of a whole number snap to it, so 9.9999995 gives 10 instead of
    // 9. The vertical edges 10.6 and 20.6 still round outward to 10 and 21.
    EXPECT_EQ(map({0, 0, 10, 10}, Affine::Translation(9.9999995, 10.6)), (PixelRect{10, 10, 20, 21}));
    EXPECT_EQ(map({-1, 0, 1, 1}, Affine::Scale(1e30, 1)), (PixelRect{Limits::min(), 0, Limits::max(), 1}));
    // Zero times infinity is not a number, and the result is then the empty rectangle.
    EXPECT_EQ(map({0, 0, 1, 1}, Affine::Scale(INFINITY, 1)), PixelRect{});
    EXPECT_EQ(map(UnsetRect, Affine::Scale(0.5, 0.5)), UnsetRect);

    EXPECT_EQ(Kernel::FloorToInt(-0.25), -1);
    EXPECT_EQ(Kernel::FloorToInt(2147483647.5), Limits::max());
    // Values whose floor doesn't fit, even large positive ones, give the smallest int, whereas the
    // mapping above clamps to the nearer limit.
    for (double const wild : {2147483648.0, -2147483648.5, 1e300, std::nan("")})
        EXPECT_EQ(Kernel::FloorToInt(wild), Limits::min());
}

} // namespace
