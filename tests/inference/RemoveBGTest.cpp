/*
 * Checks how replacing a layer's pixels with a backend's answer affects the document, its history
 * and the posts. The tests script the backend, run the command on one or more layers and compare
 * bitmaps, outcomes or posts. Failures go through CheckFailure, and steps that must survive in the
 * history through CheckLifeCycle. The fixture's lock check runs during each request unless a test
 * replaces whileWorking.
 */
#include "inference/RemoveBGCommand.h"
#include "tests/inference/InferenceTest.h"

using Commands::RemoveBGCommand;
using Testing::MakePattern;
using Testing::SamePixels;

namespace {

using RemoveBGTest = InferenceTest;

// An alpha of 200 is neither opaque nor clear, so a lost or replaced alpha shows in the
// comparisons.
Testing::Bitmap Orange(int width = 300, int height = 300)
{
    return MakeBitmap(Format::RGBA8, width, height, Pixel{255, 128, 0, 200});
}

TEST_F(RemoveBGTest, ConvertsTheAnswerOverTheWholeLayer)
{
    // Ten columns more than the layer has are accepted; BadAnswersAreFailures shows that one too
    // few is not.
    backend->answers = {{{Orange(310, 300)}}};
    // Neither the pixel selection nor the channel mask may limit the result.
    SelectPixels({10, 10, 20, 20});
    controller->SetChannelMask(1);
    // Grey is 0.299 * 255 + 0.587 * 128 = 151.38, which gives 151 in 8 bits. In 16 bits it is
    // 151.38 * 257 = 38905 and not 151 * 257 = 38807, so it must not be rounded to 8 bits first.
    // Alpha becomes 200 * 257 = 51400, and CMY is 255 minus each colour, with no black.
    for (auto const& [format, pixel] :
         {std::pair{Format::IA8, Pixel{151, 200}}, std::pair{Format::IA16, Pixel{38905, 51400}},
          std::pair{Format::CMYKA8, Pixel{0, 127, 255, 0, 200}},
          std::pair{Format::RGBA16, Pixel{65535, 32896, 0, 51400}}}) {
        auto const layer = AddLayer(MakePattern(format, 300, 300));
        EXPECT_EQ(Execute<RemoveBGCommand>(Source), Outcome::Stacked);
        EXPECT_TRUE(SamePixels(*layer->GetBitmap(), *MakeBitmap(format, 300, 300, pixel)));
        EXPECT_THAT(InvalidatedRects(), testing::ElementsAre(Kernel::RectT<double>{0, 0, 300, 300}));
    }
}

TEST_F(RemoveBGTest, AsksOnceAndUndoesAfterReloading)
{
    backend->answers = {{{Orange()}}};
    AddLayer(MakePattern(Format::RGBA8, 300, 300));
    std::vector<float> progress;
    controller->SetProgressListener([&](auto const&, float fraction) { progress.push_back(fraction); });

    CheckLifeCycle(MakeCounted<RemoveBGCommand>(Source), {.storedCommand = false});
    EXPECT_EQ(backend->requestCount, 1);
    EXPECT_EQ(progress, std::vector{0.5f});
    // A single post means that no AIOperationFailed followed the completion.
    EXPECT_EQ(posted.size(), 1u);
    EXPECT_EQ(Completion().kind, AIOperationCompletedNotification::Kind::RemoveBackground);
    EXPECT_EQ(Completion().result.code, 0);

    Undo();
    CheckLifeCycle(MakeCounted<RemoveBGCommand>(Source));
}

TEST_F(RemoveBGTest, ALayerSelectedThreeTimesIsAskedForOnce)
{
    backend->answers = {{{Orange()}}};
    auto const original = MakePattern(Format::RGBA8, 300, 300);
    // The layer gets a clone, so original keeps the old pixels whatever the command does to the
    // layer's bitmap.
    auto const layer = AddLayer(original->Clone());
    Select({layer, layer, layer});
    EXPECT_EQ(Execute<RemoveBGCommand>(Source), Outcome::Stacked);
    EXPECT_EQ(backend->requestCount, 1);
    EXPECT_TRUE(SamePixels(*layer->GetBitmap(), *Orange()));
    Reload();
    ASSERT_TRUE(Undo());
    EXPECT_TRUE(SamePixels(*CachedInterfaceCast<RasterNode>(spread->GetLastChild())->GetBitmap(), *original));
}

TEST_F(RemoveBGTest, BadAnswersAreFailures)
{
    AddLayer(MakePattern(Format::RGBA8, 300, 300));
    auto const unloadable = Orange();
    unloadable->SetDelayLoader([](bool const*) { return nullptr; });
    // No bitmap, one column short, one row short, and the right size with pixels that cannot be
    // loaded.
    for (auto const& image : {Testing::Bitmap(), Orange(299, 300), Orange(300, 299), unloadable}) {
        backend->answers = {{{image}}};
        CheckFailure(MakeCounted<RemoveBGCommand>(Source), Service::Result::UnusableAnswer, "Remove Background Failed");
    }

    // The code decides: 7 makes this a failure although a usable image came with it.
    backend->answers = {{{Orange()}, {7, "Busy"}}};
    auto const command = MakeCounted<RemoveBGCommand>(Source);
    CheckFailure(command, 7, "Remove Background Failed");
    // The failed outcome is stored with the command, while a clone starts afresh and would be
    // stacked.
    EXPECT_FALSE(LoadCommand(*controller, SaveCommand(*controller, *command))->ShouldStackForUndo());
    EXPECT_TRUE(command->Clone()->ShouldStackForUndo());

    Service::GetInstance().SetBackend(nullptr);
    CheckFailure(command->Clone(), Service::Result::NoBackend, "Remove Background Failed");
}

TEST_F(RemoveBGTest, OneFailureKeepsTheUndoOfAnotherLayer)
{
    Testing::ScriptedBackend::Answer const good{{Orange(8, 8)}};
    Testing::ScriptedBackend::Answer const bad{{}, {7, "Busy"}};
    // Both orders are tried, so that neither a failure that comes first nor one that comes last
    // discards the layer that succeeded.
    for (auto const& answers : {std::deque{good, bad}, std::deque{bad, good}}) {
        backend->answers = answers;
        Select({AddLayer(MakePattern(Format::RGBA8, 8, 8)), AddLayer(MakePattern(Format::RGBA8, 8, 8))});
        CheckLifeCycle(MakeCounted<RemoveBGCommand>(Source), {.storedCommand = false});
    }
}

TEST_F(RemoveBGTest, AnAlphaOnlyLayerIsStackedUnchanged)
{
    backend->answers = {{{Orange(8, 8)}}};
    auto const layer = AddLayer(MakePattern(Format::A8, 8, 8));
    EXPECT_EQ(Execute<RemoveBGCommand>(Source), Outcome::Stacked);
    EXPECT_TRUE(SamePixels(*layer->GetBitmap(), *MakePattern(Format::A8, 8, 8)));
}

TEST_F(RemoveBGTest, AStreamWithoutFieldsGivesACommandThatCanBeUndone)
{
    backend->answers = {{{Orange(8, 8)}}};
    AddLayer(MakePattern(Format::RGBA8, 8, 8));
    auto const command = LoadWithFields(RemoveBGCommand::GetTypeClassProperties(), [](auto&) {});
    EXPECT_FALSE(command->ShouldStackForUndo());
    CheckLifeCycle(command);
}

TEST_F(RemoveBGTest, AnExceptionPassesThroughWithTheLockHeld)
{
    AddLayer(MakePattern(Format::RGBA8, 8, 8));
    backend->whileWorking = [] { throw std::runtime_error("Connection lost"); };
    auto const command = MakeCounted<RemoveBGCommand>(Source);
    // The test holds the lock itself. The command must have it back by the time the exception
    // leaves, since writer still counts on holding it.
    DomainWriterSession const writer(*controller);
    EXPECT_THROW(Execute(command), std::runtime_error);
    EXPECT_TRUE(controller->IsWriterLocked());
    EXPECT_TRUE(command->ShouldStackForUndo());
    EXPECT_TRUE(posted.empty());
}

} // namespace
