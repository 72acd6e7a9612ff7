#include "commands/shapes/ReplaceBitmapCommand.h"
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
    Select({first, AddRectangle(spread, "other"), second});
    CheckLifeCycle(MakeCounted<ReplaceBitmapCommand>(pattern));
    EXPECT_EQ(NotificationNames(), (Strings{"InvalidateDocument", "NodesDataChanged"}));

    Select({first});
    CheckLifeCycle(MakeCounted<Commands::RasterSolariseCommand>());
    EXPECT_TRUE(SamePixels(*second->GetBitmap(), *MakePattern(Format::RGBA8, 8, 8)));
    auto const solarised = Snapshot();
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
    for (auto const& bitmap : {Bitmap(), MakePattern(Format::RGBA8, 9, 8), MakePattern(Format::A8, 8, 8)}) {
        auto const command = MakeCounted<ReplaceBitmapCommand>(bitmap);
        command->MarkUntrusted();
        EXPECT_EQ(Execute(command), Outcome::Refused);
        EXPECT_TRUE(command->WasRefusedFor(DomainCommand::Refusal::BitmapMismatch));
    }

    auto const before = Snapshot();
    auto const wider = MakeCounted<ReplaceBitmapCommand>(MakePattern(Format::RGBA8, 9, 8));
    Execute<ReplaceBitmapCommand>(nullptr);
    Execute(wider);
    EXPECT_EQ(InvalidatedRects(), (std::vector<Kernel::RectT<double>>{{0, 0, 8, 8}, {0, 0, 9, 8}}));
    Undo();
    wider->Undo(); // with nothing left on its stack
    EXPECT_TRUE(Snapshot() == before);
}

TEST_F(ReplaceBitmapTest, DeduplicatingSharesEqualTilesUnlessAborted)
{
    auto const known = MakePattern(Format::A8, 8, 8);
    auto const equal = MakePattern(Format::A8, 8, 8);
    auto const different = MakeNoise(Format::A8, 8, 8);
    Select({AddLayer(equal), AddLayer(different)});
    auto const command = MakeCounted<ReplaceBitmapCommand>(known);
    Execute(command);

    Raster::BlockDeduplicationSupport support;
    known->Deduplicate(support);
    for (bool const abort : {true, false}) {
        command->Deduplicate(support, &abort);
        EXPECT_EQ(equal->GetTiles()[0].PeekStorage() == known->GetTiles()[0].PeekStorage(), !abort);
    }
    EXPECT_TRUE(SamePixels(*different, *MakeNoise(Format::A8, 8, 8)));
}

} // namespace
