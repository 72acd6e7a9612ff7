/*
 * Checks that replacing the bitmap of raster layers gives each layer pixels of its own and that
 * the step keeps enough to go back. Two cases run through the tests: a new bitmap of another size,
 * for which the step keeps the whole old one, and one of the same layout, for which only the tiles
 * that differ are exchanged. Tile storage may be shared between bitmaps, so the tests compare both
 * pixels and the identity of storages. Undo, redo, reloading, deduplication and a document stored
 * earlier all have to respect this sharing.
 */
#include "commands/shapes/ReplaceBitmapCommand.h"
#include "platform/document/history/Storage.h"
#include "platform/kernel/Stream.h"
#include "platform/raster/BlockDeduplicationSupport.h"
#include "raster/effects/solarise/RasterSolariseCommand.h"
#include "tests/support/RasterTest.h"

namespace {

using namespace Testing;
using Commands::ReplaceBitmapCommand;
using Raster::Format;
using ReplaceBitmapTest = RasterTest;

TEST_F(ReplaceBitmapTest, EachLayerGetsPixelsOfItsOwn)
{
    auto const first = AddLayer(MakeNoise(Format::RGBA8, 8, 8, 1));
    auto const second = AddLayer(MakeNoise(Format::RGBA8, 8, 8, 2));
    auto const pattern = MakePattern(Format::RGBA8, 8, 8);
    // The rectangle between the layers has no bitmap and must not stop the command from replacing
    // the other two.
    Select({first, AddRectangle(spread, "other"), second});
    CheckLifeCycle(MakeCounted<ReplaceBitmapCommand>(pattern));
    EXPECT_EQ(NotificationNames(), (Strings{"InvalidateDocument", "NodesDataChanged"}));

    // Both layers were given the same bitmap. Changing one of them in a later step must not show
    // in the other.
    Select({first});
    CheckLifeCycle(MakeCounted<Commands::RasterSolariseCommand>());
    EXPECT_TRUE(SamePixels(*second->GetBitmap(), *MakePattern(Format::RGBA8, 8, 8)));
    auto const solarised = Snapshot();
    // Two undos, one for the solarising and one for the replacement, bring back the noise that the
    // second layer began with.
    Undo();
    Undo();
    EXPECT_TRUE(SamePixels(*second->GetBitmap(), *MakeNoise(Format::RGBA8, 8, 8, 2)));
    Redo();
    Redo();
    EXPECT_TRUE(Snapshot() == solarised);
}

TEST_F(ReplaceBitmapTest, OnlyAnUntrustedCommandMustFitTheLayers)
{
    AddLayer(MakePattern(Format::RGBA8, 8, 8));
    // No bitmap at all, one that is a pixel too wide, and one of another format.
    for (auto const& bitmap : {Bitmap(), MakePattern(Format::RGBA8, 9, 8), MakePattern(Format::A8, 8, 8)}) {
        auto const command = MakeCounted<ReplaceBitmapCommand>(bitmap);
        command->MarkUntrusted();
        EXPECT_EQ(Execute(command), Outcome::Refused);
        EXPECT_TRUE(command->WasRefusedFor(DomainCommand::Refusal::BitmapMismatch));
    }

    auto const before = Snapshot();
    auto const wider = MakeCounted<ReplaceBitmapCommand>(MakePattern(Format::RGBA8, 9, 8));
    // Without a bitmap the command redraws the 8 by 8 layer but leaves its content alone: undoing
    // only `wider` is enough to get back to `before`.
    Execute<ReplaceBitmapCommand>(nullptr);
    Execute(wider);
    EXPECT_EQ(InvalidatedRects(), (std::vector<Kernel::RectT<double>>{{0, 0, 8, 8}, {0, 0, 9, 8}}));
    Undo();
    wider->Undo(); // with nothing left on its stack
    EXPECT_TRUE(Snapshot() == before);
}

TEST_F(ReplaceBitmapTest, AnOldBitmapBroughtBackStaysTheStepsOwnWhileEarlierStepsEditTheLayer)
{
    // Each replacement changes the layer's size, so that the step keeps the whole old bitmap, and Undo brings it back.
    auto const layer = AddLayer(MakeNoise(Format::RGBA8, 8, 8, 1));
    Execute(MakeCounted<ReplaceBitmapCommand>(MakePattern(Format::RGBA8, 9, 8)));
    Execute<Commands::RasterSolariseCommand>();
    auto const solarised = Snapshot();
    Execute(MakeCounted<ReplaceBitmapCommand>(MakeNoise(Format::RGBA8, 8, 8, 2)));
    // The first Undo puts the bitmap kept by the last step back into the layer, and the second
    // edits the layer to take the solarising back. If layer and step shared that bitmap, this edit
    // would reach into what the step keeps.
    for (int step = 0; step < 3; ++step)
        Undo();
    for (int step = 0; step < 3; ++step)
        Redo();
    Undo();
    EXPECT_TRUE(Snapshot() == solarised);
    // The same again with the steps read back from storage.
    Reload();
    Redo();
    Undo();
    EXPECT_TRUE(Snapshot() == solarised);
}

/// The storages of the bitmap's tiles that `earlier` shows too.
std::size_t CountSharedTiles(Raster::DynamicBitmap const& bitmap, Raster::DynamicBitmap const& earlier)
{
    // Compares the identity of storages at the same index, not their pixels, so both bitmaps need
    // the same tile layout. Equal pixels in separate storages do not count.
    std::size_t shared = 0;
    for (std::size_t index = 0; index < bitmap.GetTiles().size(); ++index)
        shared += bitmap.GetTiles()[index].PeekStorage() == earlier.GetTiles()[index].PeekStorage();
    return shared;
}

TEST_F(ReplaceBitmapTest, ALayerOfTheSameLayoutTakesAndTheStepKeepsOnlyTheTilesWhosePixelsDiffer)
{
    // The first round changes a single pixel, the second none.
    for (int const changed : {1, 0}) {
        SCOPED_TRACE(changed);
        auto const layer = AddLayer(MakeNoise(Format::RGBA8, 600, 300));
        auto const before = layer->GetBitmap()->Clone();
        std::size_t const tiles = before->GetTiles().size();
        // 3 tiles across and 2 down for each of the 4 channels, 24 in all.
        ASSERT_EQ(tiles, 3u * 2 * 4);
        // Made apart, so that no tile shares storage with the layer.
        auto const replacement = MakeBitmap(Format::RGBA8, 600, 300, [&](int x, int y) {
            // One channel of one pixel is turned into 255 minus itself. As 255 is odd this always
            // gives another value, 127 becoming 128 for instance, so exactly one tile differs.
            auto pixel = PixelAt(*before, x, y);
            if (changed && x == 300 && y == 10)
                pixel[2] = 255 - pixel[2];
            return pixel;
        });
        auto const command = MakeCounted<ReplaceBitmapCommand>(replacement);
        if (changed)
            CheckLifeCycle(command);
        else
            ASSERT_EQ(Execute(command), Outcome::Stacked); // as it always was, though no pixel changes
        EXPECT_TRUE(SamePixels(*layer->GetBitmap(), *replacement));
        auto const after = layer->GetBitmap()->Clone();
        // 23 tiles in the first round and 24 in the second are still the layer's own, although the
        // replacement came with storages of its own.
        EXPECT_EQ(CountSharedTiles(*after, *before), tiles - changed);
        // The limit is two tiles in the first round and one in the second, plus 4096 bytes, far
        // below the 24 tiles of a whole bitmap.
        EXPECT_LT(SaveCommand(*controller, *command, Kernel::SaveMode::Full).size(),
                  static_cast<std::size_t>(changed + 1) * Raster::TileBytes + 4096);

        Undo();
        // Undo puts back the old storages themselves, not just equal pixels, and Redo does the
        // same with the new ones.
        EXPECT_EQ(CountSharedTiles(*layer->GetBitmap(), *before), tiles);
        Redo();
        EXPECT_EQ(CountSharedTiles(*layer->GetBitmap(), *after), tiles);
        Reload();
        Undo();
        // After the reload the layer is fetched from the spread again, and only pixels can be
        // compared.
        EXPECT_TRUE(SamePixels(*CachedInterfaceCast<RasterNode>(spread->GetLastChild())->GetBitmap(), *before));
        Redo();
        EXPECT_TRUE(SamePixels(*CachedInterfaceCast<RasterNode>(spread->GetLastChild())->GetBitmap(), *replacement));
    }
}

TEST_F(ReplaceBitmapTest, ALayerOfTheSameLayoutTakesTheMipmapModeOfTheReplacementToo)
{
    auto const original = MakeNoise(Format::RGBA8, 300, 40);
    original->SetMipmapMode(Raster::MipmapMode::Transient);
    // The layer gets a clone, so that `original` stays as it is for the comparison at the end.
    auto const layer = AddLayer(original->Clone());
    auto const replacement = MakePattern(Format::RGBA8, 300, 40);
    // If both modes were the same, the checks below would pass without the mode ever being taken
    // over.
    ASSERT_NE(replacement->GetMipmapMode(), Raster::MipmapMode::Transient);
    CheckLifeCycle(MakeCounted<ReplaceBitmapCommand>(replacement));
    EXPECT_EQ(layer->GetBitmap()->GetMipmapMode(), replacement->GetMipmapMode());
    EXPECT_TRUE(SamePixels(*layer->GetBitmap(), *replacement));
    Undo();
    EXPECT_EQ(layer->GetBitmap()->GetMipmapMode(), Raster::MipmapMode::Transient);
    EXPECT_TRUE(SamePixels(*layer->GetBitmap(), *original));
}

TEST_F(ReplaceBitmapTest, DeduplicatingSharesTheEqualTilesOfWholeOldBitmapsUnlessAborted)
{
    // `known` and `equal` have the same pixels but are made apart, so at first they share no
    // storage.
    auto const known = MakePattern(Format::A8, 8, 8);
    auto const equal = MakePattern(Format::A8, 8, 8);
    auto const different = MakeNoise(Format::A8, 8, 8);
    Select({AddLayer(equal), AddLayer(different)});
    // Another size, so that each layer's old bitmap is kept whole.
    auto const command = MakeCounted<ReplaceBitmapCommand>(MakePattern(Format::A8, 9, 8));
    Execute(command);

    Raster::BlockDeduplicationSupport support;
    // Registers the tiles of `known` first, so that the equal tile kept by the command can take
    // over their storage.
    known->Deduplicate(support);
    // The aborted run has to come first: after a full run the storage would already be shared, and
    // the abort could no longer be seen.
    for (bool const abort : {true, false}) {
        command->Deduplicate(support, &abort);
        EXPECT_EQ(equal->GetTiles()[0].PeekStorage() == known->GetTiles()[0].PeekStorage(), !abort);
    }
    EXPECT_TRUE(SamePixels(*different, *MakeNoise(Format::A8, 8, 8)));
}

/// Two layers, one of the size of the new bitmap and one of another, replaced and then one of them replaced again and
/// undone, as an earlier version saved them, keeping each old bitmap whole.
TEST_F(ReplaceBitmapTest, AnEarlierStoredStepUndoesAndRedoes)
{
    auto const saved = Kernel::File::ReadAll(EARLIER_REPLACED_BITMAPS);
    ASSERT_TRUE(saved);
    Use(OpenDocument(*saved));
    // Fetches the layers from the spread at each call, so it also works after the reload.
    auto const layers = [&] {
        auto const* const first = CachedInterfaceCast<RasterNode>(spread->GetFirstChild());
        return std::pair{first->GetBitmap(), CachedInterfaceCast<RasterNode>(first->GetNextSibling())->GetBitmap()};
    };
    auto const check = [&](Bitmap const& first, Bitmap const& second) {
        EXPECT_TRUE(SamePixels(*layers().first, *first));
        EXPECT_TRUE(SamePixels(*layers().second, *second));
    };
    // The document was saved between its two steps: both layers hold the noise of the first
    // replacement, and the second one waits to be redone.
    auto const noise = MakeNoise(Format::A8, 140, 8, 2);
    check(noise, noise);
    ASSERT_TRUE(Redo());
    check(MakePattern(Format::A8, 140, 8), noise);
    ASSERT_TRUE(Undo());
    ASSERT_TRUE(Undo());
    // Two undos go back before both replacements. The first layer had the size of the new bitmap
    // and the second was 8 by 8, so both ways of going back are covered.
    check(MakePattern(Format::A8, 140, 8), MakeNoise(Format::A8, 8, 8, 1));
    Reload();
    ASSERT_TRUE(Redo());
    check(noise, noise);
    ASSERT_TRUE(Redo());
    check(MakePattern(Format::A8, 140, 8), noise);
}

} // namespace
