/*
 * Does the same pixel work on the CPU and on a test device and expects equal pixels, above all
 * when the device declines a run or fails in it. A typical test builds its kernels first, does the
 * work inside RunOn, and compares the returned counts of kernels run and runs declined with the
 * expected ones. Without that build a first run is declined while its kernel compiles, unless the
 * thread holds a KernelWaitSession. Pixels that a kernel wrote stay on the device until something
 * asks for them, so the order of reads and writes matters here.
 */
#include "platform/kernel/Trace.h"
#include "platform/raster/KernelWait.h"
#include "raster/effects/dither/RasterWebSafeDitherCommand.h"
#include "raster/effects/polar/RasterPolarToRectangularCommand.h"
#include "raster/effects/polar/RasterRectangularToPolarCommand.h"
#include "raster/effects/solarise/RasterSolariseCommand.h"
#include "raster/pipeline/driver/KernelAssembly.h"
#include "tests/raster/gpu/KernelFixture.h"
#include "tests/support/RasterTest.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <random>

using namespace Raster;
using namespace Testing;

namespace {

/// Grey pixels, because a run on one of their channels always goes to the CPU.
class Fallback : public RasterTest
{
protected:
    void SetUp() override
    {
        RasterTest::SetUp();
        // The IA8 copy is built before the test body, so a later CopyOnDevice can expect a kernel
        // at once. This is also the one build that the tests find in device->builds when they
        // start counting.
        BuildKernels(device, [] { Process(Copy(), Grey({0, 0}), Grey({1, 2})); });
    }

    static Bitmap Grey(Pixel const& pixel) { return MakeBitmap(Format::IA8, 300, 260, pixel); }

    // The order of the members matters, since callers unpack them with structured bindings.
    struct Results
    {
        Bitmap onCpu;
        Bitmap onDevice;
        KernelCounts counts; ///< Of the run on the device.
    };

    /// The command on a layer of the picture, once on the CPU and once on the device with its kernels built.
    Results RunOnBoth(Counted<DocumentCommand> const& command, Bitmap const& picture)
    {
        // Both clones are taken before any command runs, so the two sides start from the same
        // pixels.
        Results results{picture->Clone(), picture->Clone()};
        // A third clone takes the run that builds the kernels, which leaves the two results
        // untouched. The commands work on the layer added last, so each AddLayer has to come right
        // before its Execute.
        AddLayer(picture->Clone());
        BuildKernels(device, [&] { controller->GetQueue().Execute(command->Clone()); });
        AddLayer(results.onCpu);
        controller->GetQueue().Execute(command->Clone());
        AddLayer(results.onDevice);
        results.counts = RunOn(device, [&] { controller->GetQueue().Execute(command->Clone()); });
        return results;
    }

    KernelCounts CopyOnDevice(Bitmap const& to, Bitmap const& from, Route const& route = {})
    {
        // The counts tell the caller who did the work: a declined run still leaves the right
        // pixels, so pixels alone would not show it.
        return RunOn(device, [&] { Process(Copy(), to, from, route); });
    }

    /// The pixels as a kernel sees them.
    Bitmap ReadOnDevice(Bitmap const& bitmap)
    {
        // The copy goes through a kernel into a fresh bitmap, so a device that still held old
        // pixels of the source would show them here even if the host's were right.
        auto copy = Grey({0, 0});
        EXPECT_EQ(CopyOnDevice(copy, bitmap), OneKernel);
        return copy;
    }

    std::shared_ptr<TestDevice> const device = std::make_shared<TestDevice>();
};

TEST_F(Fallback, TheTwoSidesTakeTurnsRectangleByRectangle)
{
    // The same steps on the CPU alone give the expected pixels. Nothing reads the host's until the end.
    auto const steps = [](Bitmap const& bitmap) {
        // Two steps store both channels and run as kernels, the two with a channel mask go to the
        // CPU, which gives the counts {2, 2}. Pixel (152, 145) lies in all four rectangles: it
        // becomes {10, 20}, then {30, 20}, then {50, 60}, and ends as {50, 80}, so a hand-over
        // lost on either side shows.
        Process(Copy(), bitmap, Grey({10, 20}), {.rect = PixelRect{5, 5, 290, 258}});
        Process(Copy(), bitmap, Grey({30, 40}), {.channels = 1, .rect = PixelRect{100, 100, 300, 200}});
        Process(Copy(), bitmap, Grey({50, 60}), {.rect = PixelRect{150, 0, 160, 150}});
        Process(Copy(), bitmap, Grey({70, 80}), {.channels = 2, .rect = PixelRect{0, 140, 155, 260}});
        // One pixel in the last column of the first row. This step adds nothing to the counts, as
        // it is not a run of an operation.
        PixelRect const corner{299, 0, 300, 1};
        ShareTilesFormatDispatch(*bitmap, *Grey({90, 100}), {&corner});
    };
    auto const expected = Grey({1, 2});
    auto const actual = Grey({1, 2});
    // A clone from before the steps must keep {1, 2}, whichever side writes the original later.
    auto const earlier = actual->Clone();
    steps(expected);
    EXPECT_EQ(RunOn(device, [&] { steps(actual); }), (KernelCounts{2, 2}));
    // The device is asked first and the host second, so both views of the finished pixels are
    // checked.
    EXPECT_TRUE(SamePixels(*ReadOnDevice(actual), *expected));
    EXPECT_TRUE(SamePixels(*actual->Clone(), *expected));
    EXPECT_TRUE(SamePixels(*earlier, *Grey({1, 2})));
    EXPECT_EQ(device->builds, 1) << "one program serves every size";
}

/// A copy whose kernel's end the test can see: the probe that the device puts into its prolongation goes with it.
class Prolonged : public Fallback
{
protected:
    // Call it once in a test: the deleter fulfils the promise, and a promise can be fulfilled only
    // once.
    KernelCounts CopyWithProbe()
    {
        // The promise outlives the fixture, since the device that ends the last prolongation goes after it.
        device->probe = std::shared_ptr<int const>(new int(0), [released = m_released](int const* probe) {
            delete probe;
            released->set_value();
        });
        auto const counts = CopyOnDevice(destination, source);
        // The fixture's own reference goes here, so what is left of the probe belongs to the
        // kernel's prolongation and its deletion marks the end of that.
        device->probe = nullptr;
        return counts;
    }

    // A wait of zero seconds only asks whether the end has already come.
    bool HasEnded(std::chrono::seconds wait) { return m_ended.wait_for(wait) == std::future_status::ready; }

    Bitmap source = Grey({10, 20});
    Bitmap destination = Grey({0, 0});

private:
    std::shared_ptr<std::promise<void>> m_released = std::make_shared<std::promise<void>>();
    // Taken from m_released, so it has to be declared after it.
    std::future<void> m_ended = m_released->get_future();
};

TEST_F(Prolonged, AQueuedKernelKeepsItsBuffersWhenItsBitmapsGo)
{
    ASSERT_EQ(CopyWithProbe(), OneKernel);
    auto const result = Grey({1, 2});
    // The second kernel reads what the first one writes, so the pixels of the result depend on
    // both having run with their buffers intact.
    ASSERT_EQ(CopyOnDevice(result, destination), OneKernel);
    // Neither kernel has been waited for, and nothing but their prolongations holds the first two buffers now.
    source = nullptr;
    destination = nullptr;
    // The 30 seconds are only an upper limit. The wait returns as soon as the probe is deleted.
    EXPECT_TRUE(HasEnded(std::chrono::seconds(30)));
    // The last pixel of the picture, which has {10, 20} only if the source's values came through
    // both copies. {1, 2} would mean that the second never wrote it.
    EXPECT_EQ(PixelAt(*result, 299, 259), (Pixel{10, 20}));
}

TEST_F(Prolonged, ADeclineAfterTheRetentionsGivesTheBuffersBack)
{
    // The run gets as far as holding its buffers and then fails to launch, so there is something
    // to give back.
    device->launches = false;
    EXPECT_EQ(CopyWithProbe(), OneDecline);
    EXPECT_TRUE(HasEnded(std::chrono::seconds(0))) << "given back before the return";
    // The CPU has done the copy that the device declined.
    EXPECT_EQ(PixelAt(*destination, 0, 0), (Pixel{10, 20}));

    // Receives what keeps the buffer alive. A refused retention has to leave it empty, or the
    // caller would hold something it never got.
    RetentionSlot slot;
    EXPECT_FALSE(destination->RetainHardwareBuffer(*device, 1, slot).buffer) << "there is no second write queue";
    EXPECT_FALSE(slot);
    ASSERT_TRUE(destination->RetainHardwareBuffer(*device, destination->GetHardwareWriteQueue(), slot).buffer);
    // Watches the retention without prolonging it. Once the slot and the bitmap are gone, anyone
    // else still holding on to it, such as the declined run, would keep it from expiring.
    std::weak_ptr<void const> const kept = slot;
    slot = nullptr;
    destination = nullptr;
    EXPECT_TRUE(kept.expired()) << "the declined run keeps nothing";
}

TEST_F(Fallback, TheCpuFetchesASourceAndAMaskThatKernelsWrote)
{
    auto const source = Grey({0, 0});
    auto const mask = MakeBitmap(Format::A8, 1, 1, Pixel{0});
    // SetUp built the copy for IA8 only, so the mask's format needs a build of its own. It writes
    // a clone, which leaves the real mask at 0.
    BuildKernels(device, [&] { Process(Copy(), mask->Clone(), MakeBitmap(Format::A8, 1, 1, Pixel{9})); });
    ASSERT_EQ(CopyOnDevice(source, Grey({10, 20})), OneKernel);
    ASSERT_EQ(CopyOnDevice(mask, MakeBitmap(Format::A8, 1, 1, Pixel{255})), OneKernel);
    // The kernel wrote 10 here, but the host's byte is still 0. This makes sure that the CPU run
    // below really starts with outdated host pixels.
    EXPECT_EQ(source->GetConstTile(0, 0, 0).GetConstBuffer()[0], std::byte{0}) << "the host has not been asked yet";

    auto const result = Grey({1, 2});
    // Outside RunOn, so the CPU does it and has to fetch both bitmaps first. With the host's old
    // mask of 0 the pixel would stay {1, 2}, and with the old source it would become {0, 0}.
    Process(Copy(), result, source, {.mask = mask, .rect = PixelRect{0, 0, 2, 1}});
    EXPECT_EQ(PixelAt(*result, 0, 0), (Pixel{10, 20}));
}

TEST_F(Fallback, ABufferIsEditedBetweenTwoKernels)
{
    auto const bitmap = Grey({10, 20});
    auto const edit = [&] {
        DynamicBuffer buffer(1, 1, Format::IA8);
        // The first kernel fills the buffer from the bitmap, and the second writes it back. In
        // between the host replaces byte 1, so GetBuffer has to bring in the kernel's 10 for byte
        // 0, and the second kernel has to take the host's 99.
        ProcessIntoBuffer(Copy(), buffer, *bitmap, {});
        buffer.GetBuffer()[1] = std::byte{99};
        ProcessRequest request;
        ProcessEntry(Copy(), *bitmap, buffer, request, {});
    };
    BuildKernels(device, edit);
    EXPECT_EQ(RunOn(device, edit), KernelCounts{.run = 2});
    EXPECT_EQ(PixelAt(*bitmap, 0, 0), (Pixel{10, 99}));
}

TEST_F(Fallback, AnAbortedCpuRunStillReachesTheDevice)
{
    auto const bitmap = Grey({0, 0});
    ASSERT_EQ(CopyOnDevice(bitmap, Grey({10, 20})), OneKernel);
    bool abort = false;
    // The run's own callback raises the flag that the run is told to watch, so it stops itself
    // part of the way through.
    auto const setFlag = [](float, void* flag) { Kernel::SetAborted(static_cast<bool*>(flag)); };
    // The 1 after the braces is the channel mask, which sends the run to the CPU.
    ProcessContext context{{nullptr, &abort, setFlag, &abort}, 1};
    EXPECT_EQ(RunOn(device, [&] { ProcessEntry(Copy(), *bitmap, *Grey({30, 40}), context); }), OneDecline);
    // Some pixels were stored before the stop, so there is a partial result that the device could
    // miss.
    EXPECT_FALSE(SamePixels(*bitmap, *Grey({10, 20})));
    EXPECT_TRUE(SamePixels(*ReadOnDevice(bitmap), *bitmap));
}

TEST_F(Fallback, AFailingDeviceLosesNoPixel)
{
    // One ability is taken away at a time and given back before the next, so each failure is seen
    // alone.
    for (bool TestDevice::*const ability : {&TestDevice::hasRoom, &TestDevice::launches}) {
        auto const bitmap = Grey({0, 0});
        // The newest pixels are now on the device and the host's are still 0. When the next run
        // falls back to the CPU, it has to fetch them first, or the pixels outside the rectangle
        // would be lost.
        ASSERT_EQ(CopyOnDevice(bitmap, Grey({10, 20})), OneKernel);
        PixelRect const rect{10, 10, 20, 20};
        (*device).*ability = false;
        EXPECT_EQ(CopyOnDevice(bitmap, Grey({30, 40}), {.rect = rect}), OneDecline);
        (*device).*ability = true;
        // Pixel (15, 15) has the CPU's {30, 40} and pixel (5, 5) keeps the kernel's {10, 20}. The
        // device works again by now, as ReadOnDevice expects a kernel.
        EXPECT_TRUE(HasPixels(*ReadOnDevice(bitmap), [&](int x, int y) {
            return Inside(rect, x, y) ? Pixel{30, 40} : Pixel{10, 20};
        }));
    }
}

TEST_F(Fallback, AResultFollowsItsBitmapToAnotherDevice)
{
    auto const bitmap = Grey({0, 0});
    auto const other = std::make_shared<TestDevice>();
    // Kernels belong to one device, so the second device needs its own build. A clone is written,
    // which leaves the bitmap itself for the counted run.
    BuildKernels(other, [&] { Process(Copy(), bitmap->Clone(), Grey({10, 20})); });
    ASSERT_EQ(RunOn(other, [&] { Process(Copy(), bitmap, Grey({10, 20})); }), OneKernel);
    // The result lives on the other device, and this read runs on the fixture's, so the pixels
    // have to move between the two.
    EXPECT_TRUE(SamePixels(*ReadOnDevice(bitmap), *Grey({10, 20})));
}

TEST_F(Fallback, WhatTheDeviceCannotTakeIsDoneOnTheCpu)
{
    struct CopyWithKernel : Copy
    {
        // The test changes the kernel between runs. An empty one is served by the program that
        // SetUp built for Copy, as the runs below need no new build.
        std::optional<OperationKernel> GetKernel(ProcessRun const&) const override { return kernel; }
        OperationKernel kernel;
    } operation;
    auto const copy = [&] {
        auto const bitmap = Grey({0, 0});
        auto const counts = RunOn(device, [&] { Process(operation, bitmap, Grey({10, 20})); });
        EXPECT_TRUE(SamePixels(*bitmap, *Grey({10, 20})));
        return counts;
    };

    int const builds = device->builds;
    // A device with another kernel language declines before anything is compiled, so the number of
    // builds stays the same.
    device->language = HardwareKernelLanguage{2};
    EXPECT_EQ(copy(), OneDecline);
    EXPECT_EQ(device->builds, builds);
    device->language = HardwareKernelLanguage::Macros;

    constexpr int header = 7;
    // Seven parameters are taken already, so this many more just reach the limit and the next one
    // is too many.
    operation.kernel.processParams.resize(MaxKernelParameters - header);
    EXPECT_EQ(copy(), OneKernel);
    operation.kernel.processParams.push_back(0);
    EXPECT_EQ(copy(), OneDecline);

    std::string log;
    Kernel::TraceSession const trace([&](std::string_view text) { log += text; });
    // Replaces the whole kernel, so the surplus parameters go too and the decline comes from the
    // text alone.
    operation.kernel = {.process = "no_such_type broken;"};
    // Declined because the build has only just started. The second copy below is declined because
    // the build is known to have failed.
    EXPECT_EQ(copy(), OneDecline);
    WaitForKernelBuilds();
    EXPECT_THAT(log, testing::HasSubstr("no_such_type"));
    EXPECT_EQ(copy(), OneDecline);
    WaitForKernelBuilds();
    EXPECT_EQ(device->builds, builds + 1) << "a failure is remembered";
    constexpr std::string_view failure = "A kernel does not compile";
    // The first and the last place of the text are the same when it does not occur twice.
    EXPECT_EQ(log.find(failure), log.rfind(failure)) << "and traced once";
}

TEST_F(Fallback, AThreadThatWaitsForItsKernelsRunsTheFirstTimeOnTheDevice)
{
    struct CopyWithKernel : Copy
    {
        std::optional<OperationKernel> GetKernel(ProcessRun const&) const override { return kernel; }
        OperationKernel kernel;
    } operation;
    auto const copyOn = [&](std::shared_ptr<TestDevice> const& on) {
        auto const bitmap = Grey({0, 0});
        auto const counts = RunOn(on, [&] { Process(operation, bitmap, Grey({10, 20})); });
        EXPECT_TRUE(SamePixels(*bitmap, *Grey({10, 20})));
        return counts;
    };

    // Each device builds its kernels afresh.
    EXPECT_EQ(copyOn(std::make_shared<TestDevice>()), OneDecline) << "the first run goes on while the kernel builds";
    // An optional, so that the session can be ended in the middle of the test.
    std::optional<KernelWaitSession> waiting(std::in_place);
    auto const waiter = std::make_shared<TestDevice>();
    EXPECT_EQ(copyOn(waiter), OneKernel);
    EXPECT_EQ(waiter->builds, 1);

    operation.kernel = {.process = "no_such_type broken;"};
    EXPECT_EQ(copyOn(waiter), OneDecline) << "a kernel that does not build leaves the run to the CPU";
    EXPECT_EQ(copyOn(waiter), OneDecline);
    // One build for the good kernel and one for the broken one. The second try of the broken
    // kernel started none.
    EXPECT_EQ(waiter->builds, 2);

    // The session is the thread's, and ends with it.
    operation.kernel = {};
    // A new thread has no session of its own, so its first run is declined although this thread
    // still waits. The get() holds the test until that thread is done.
    std::async(std::launch::async, [&] { EXPECT_EQ(copyOn(std::make_shared<TestDevice>()), OneDecline); }).get();
    waiting.reset();
    EXPECT_EQ(copyOn(std::make_shared<TestDevice>()), OneDecline);
    // The declined runs may have left builds going in the background.
    WaitForKernelBuilds();
}

TEST_F(Fallback, DeclinesAreCountedOnTheDeviceOfTheirDestination)
{
    auto const other = std::make_shared<TestDevice>();
    auto const bitmap = Grey({0, 0});
    auto const copyOneChannel = [&] { Process(Copy(), bitmap, Grey({1, 2}), {.channels = 1}); };
    // Only the growth is compared, so declines from the set-up do not matter.
    auto const before = device->GetFailedKernels();
    EXPECT_EQ(RunOn(device, copyOneChannel), OneDecline);
    EXPECT_EQ(device->GetFailedKernels(), before + 1);

    // Once the bitmap lives on a device, that device is asked, whichever the session's.
    ASSERT_EQ(CopyOnDevice(bitmap, Grey({1, 2})), OneKernel);
    EXPECT_EQ(RunOn(other, copyOneChannel), OneDecline);
    EXPECT_EQ(device->GetFailedKernels(), before + 2);
    EXPECT_EQ(other->GetFailedKernels(), 0u);
}

TEST_F(Fallback, ThreeEffectsInARowGiveTheCpusPixels)
{
    auto const executeThree = [&] {
        controller->GetQueue().Execute(MakeCounted<Commands::RasterSolariseCommand>());
        controller->GetQueue().Execute(MakeCounted<Commands::RasterWebSafeDitherCommand>());
        controller->GetQueue().Execute(MakeCounted<Commands::RasterSolariseCommand>());
    };
    SelectPixels({20, 3, 270, 9}, 200);
    // The clones are taken while the pattern is untouched: one layer for the build, one for the
    // CPU and one for the device.
    auto const expected = MakePattern(Format::RGBA8, 300, 20);
    auto const actual = expected->Clone();
    AddLayer(expected->Clone());
    BuildKernels(device, executeThree);
    AddLayer(expected);
    executeThree();
    AddLayer(actual);
    // Each solarise is one kernel and the dither brings two copies, which makes four. The dither
    // itself is the one decline.
    EXPECT_EQ(RunOn(device, executeThree), (KernelCounts{4, 1}));
    EXPECT_TRUE(SamePixels(*actual, *expected));
}

TEST_F(Fallback, CommandsLiveTheirWholeLifeOnTheDevice)
{
    auto const expectAsOnCpu = [&](Counted<DocumentCommand> const& command, KernelCounts const& counts) {
        auto const [onCpu, onDevice, deviceCounts] = RunOnBoth(command, MakePattern(Format::RGBA8, 300, 20));
        EXPECT_EQ(deviceCounts, counts);
        EXPECT_TRUE(SamePixels(*onDevice, *onCpu));

        // The life cycle starts from an unedited layer. How many kernels it takes is left open,
        // but one at least has to run.
        AddLayer(MakePattern(Format::RGBA8, 300, 20));
        EXPECT_GT(RunOn(device, [&] { CheckLifeCycle(command); }).run, 0u);
    };
    SelectPixels({250, 3, 270, 9}, 200);
    expectAsOnCpu(MakeCounted<Commands::RasterSolariseCommand>(), OneKernel);
    // Its two copies are kernels, and the second writes the layer itself. The dither between them has none.
    expectAsOnCpu(MakeCounted<Commands::RasterWebSafeDitherCommand>(), {2, 1});
}

TEST(KernelStore, ALaterDeviceTakesABuiltKernelFromItsStore)
{
    // There is no fixture here to prepare the environment.
    PrepareDeviceEnvironment();
    // A random name keeps test processes that run at the same time out of each other's store.
    auto const store =
        std::filesystem::path(testing::TempDir()) / ("corvane-kernel-store-" + std::to_string(std::random_device()()));
    std::filesystem::remove_all(store);
    auto const source = MakeNoise(Format::RGBA8, 70, 41);
    auto const copyOn = [&](std::shared_ptr<HardwareDevice> const& device) {
        auto const destination = MakeBitmap(Format::RGBA8, 70, 41, Pixel{0, 0, 0, 0});
        auto const counts = RunOn(device, [&] { Process(Copy(), destination, source); });
        EXPECT_TRUE(SamePixels(*destination->Clone(), *source));
        return counts;
    };
    auto const storedFiles = [&] {
        std::vector<std::filesystem::path> files;
        for (auto const& entry : std::filesystem::directory_iterator(store)) {
            // Lock files stay beside the kernels and do not count as stored ones.
            if (entry.path().extension() != ".lock")
                files.push_back(entry.path());
        }
        return files;
    };

    // A device that is closed before its build starts drops the build, so each builder is kept until the builds end.
    auto builder = OpenOpenCLDevice(store);
    EXPECT_EQ(copyOn(builder), OneDecline);
    WaitForKernelBuilds();
    ASSERT_EQ(storedFiles().size(), 1u) << "one file for the one kernel, and nothing left half written";
    // A later device that built the kernel again would write the file anew and change this time.
    auto const written = std::filesystem::last_write_time(storedFiles().front());
    // A load may compile too, so it is done in the background as a build is, and the run declines meanwhile.
    builder = OpenOpenCLDevice(store);
    EXPECT_EQ(copyOn(builder), OneDecline);
    WaitForKernelBuilds();
    EXPECT_EQ(copyOn(builder), OneKernel);
    EXPECT_EQ(std::filesystem::last_write_time(storedFiles().front()), written) << "loaded, not built again";

    // A file that the driver cannot take is built again, and replaced.
    std::ofstream(storedFiles().front(), std::ios::binary | std::ios::trunc) << "not a program";
    builder = OpenOpenCLDevice(store);
    EXPECT_EQ(copyOn(builder), OneDecline);
    WaitForKernelBuilds();
    ASSERT_EQ(storedFiles().size(), 1u);
    // The bad text is 13 bytes long, so a larger file shows that a real program has taken its
    // place.
    EXPECT_GT(std::filesystem::file_size(storedFiles().front()), 13u);
    EXPECT_EQ(copyOn(builder), OneKernel);

    builder = OpenOpenCLDevice();
    EXPECT_EQ(copyOn(builder), OneDecline) << "a device without a store builds every kernel itself";
    WaitForKernelBuilds();
    std::filesystem::remove_all(store);
}

} // namespace

namespace {

/// The polar kernels compute in single precision with the short pi, so on a detailed picture a sample may land on the
/// neighbouring source pixel. What the guide says of it is measured here.
TEST_F(Fallback, ThePolarKernelsDifferOnlyWhereASampleLandsOnItsNeighbour)
{
    auto const compare = [&](Counted<DocumentCommand> const& command) {
        auto const [expected, actual, counts] = RunOnBoth(command, MakeNoise(Format::RGBA8, 331, 283, 5));
        EXPECT_EQ(counts, OneKernel);
        float largest = 0;
        int differing = 0;
        int inColumnZero = 0;
        for (int y = 0; y < 283; ++y) {
            for (int x = 0; x < 331; ++x) {
                auto const a = PixelAt(*actual, x, y);
                auto const e = PixelAt(*expected, x, y);
                for (std::size_t c = 0; c < a.size(); ++c) {
                    float const difference = std::abs(a[c] - e[c]);
                    largest = std::max(largest, difference);
                    differing += difference > 0;
                    // Counted apart, so that the printed line shows how much of the difference
                    // falls into the first column.
                    inColumnZero += difference > 0 && x == 0;
                }
            }
        }
        std::cout << command->GetDescription().ToString() << ": " << differing << " of " << 331 * 283 * 4
                  << " samples differ, " << inColumnZero << " of them in column 0, by up to " << largest << "\n";
        // Less than one sample in a hundred may differ: 331 * 283 * 4 is 374692, so the limit is
        // 3746. The size of the largest difference is printed but not limited.
        EXPECT_LT(differing, 331 * 283 * 4 / 100);
    };
    compare(MakeCounted<Commands::RasterPolarToRectangularCommand>());
    compare(MakeCounted<Commands::RasterRectangularToPolarCommand>());
}

} // namespace
