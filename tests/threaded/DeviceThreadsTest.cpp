/*
 * Runs pipeline operations on a TestDevice from several threads, and checks the pixels together
 * with the counts of kernels and builds. Where a kernel should be ready, BuildKernels runs the
 * operation once before the counted run. Where a build should still be pending, a promise holds it
 * back until the test has looked at what the runs did meanwhile.
 */
#include "raster/effects/solarise/SolariseOp.h"
#include "raster/pipeline/driver/ProcessEntry.h"
#include "tests/support/Device.h"
#include "tests/support/Pixels.h"

using namespace Raster;
using namespace Testing;

namespace {

TEST(DeviceThreads, JobsShareASourceADestinationAndAProgram)
{
    constexpr int strips = 8;
    constexpr int stripWidth = 70;
    auto const source = MakeNoise(Format::RGBA8, strips * stripWidth, 20);
    auto const destination = Kernel::MakeCounted<DynamicBitmap>(strips * stripWidth, 20, Format::RGBA8);
    // Each job writes its own columns, index 2 those from 140 to 209, so the jobs share the
    // bitmaps without overlapping.
    auto const copyStrip = [&](unsigned long long index) {
        int const left = static_cast<int>(index) * stripWidth;
        PixelRect const rect{left, 0, left + stripWidth, 20};
        ProcessContext context{{&rect}};
        ProcessEntry(Copy(), *destination, *source, context);
    };
    auto const device = std::make_shared<TestDevice>();
    // Builds the program ahead, so that all eight strips count as kernels and the number of builds
    // stays at one.
    BuildKernels(device, [&] { copyStrip(0); });
    EXPECT_EQ(RunOn(device, [&] { Kernel::Dispatch::DispatchParallelFor(strips, copyStrip); }), KernelCounts{strips});
    EXPECT_EQ(device->builds, 1);

    // Whichever reader comes first fetches the pixels for all.
    Kernel::Dispatch::DispatchParallelFor(strips, [&](auto) { EXPECT_TRUE(SamePixels(*destination, *source)); });
}

TEST(DeviceThreads, EightRunsAskingForOneNewKernelMakeOneBuild)
{
    constexpr int runs = 8;
    auto const source = MakeNoise(Format::RGBA16, 64, runs);
    auto const destination = Kernel::MakeCounted<DynamicBitmap>(64, runs, Format::RGBA16);
    auto const copyRow = [&](unsigned long long index) {
        PixelRect const rect{0, static_cast<int>(index), 64, static_cast<int>(index) + 1};
        ProcessContext context{{&rect}};
        ProcessEntry(Copy(), *destination, *source, context);
    };
    auto const device = std::make_shared<TestDevice>();
    std::promise<void> buildMayEnd;
    // The device must hold the future before the run starts, or the build could end early and some
    // rows would not be declined.
    device->buildsMayEnd = buildMayEnd.get_future().share();
    EXPECT_EQ(RunOn(device, [&] { Kernel::Dispatch::DispatchParallelFor(runs, copyRow, runs); }),
              KernelCounts{.declined = runs});
    // The rows come out right although the device declined them all.
    EXPECT_TRUE(SamePixels(*destination, *source));

    buildMayEnd.set_value();
    WaitForKernelBuilds();
    // Eight requests for the same kernel led to one build, and the same run now finds it ready.
    EXPECT_EQ(device->builds, 1);
    EXPECT_EQ(RunOn(device, [&] { Kernel::Dispatch::DispatchParallelFor(runs, copyRow, runs); }), KernelCounts{runs});
}

TEST(DeviceThreads, AnAbortWhileAKernelBuildsStopsTheRunAsOnTheCpu)
{
    auto const source = MakeNoise(Format::RGBA8, 100, 40, 2);
    // The progress callback gets the abort flag as its data, so the first report stops the run.
    // That needs no timing, which makes the stopping point comparable between runs.
    auto const abortAtOnce = [&](Bitmap const& destination) {
        bool abort = false;
        auto const setFlag = [](float, void* flag) { Kernel::SetAborted(static_cast<bool*>(flag)); };
        ProcessContext context{{nullptr, &abort, setFlag, &abort}};
        ProcessEntry(SolariseOp(), *destination, *source, context);
    };
    // Two references made outside RunOn: one stopped by the abort and one complete. The device's
    // result must equal the first and differ from the second, or the abort would have shown
    // nothing.
    auto const expected = Kernel::MakeCounted<DynamicBitmap>(100, 40, Format::RGBA8);
    abortAtOnce(expected);
    auto const whole = Kernel::MakeCounted<DynamicBitmap>(100, 40, Format::RGBA8);
    ProcessContext context;
    ProcessEntry(SolariseOp(), *whole, *source, context);

    std::weak_ptr<HardwareDevice> closed;
    // Declared outside the block, because the build is released after the test has let go of the
    // device.
    std::promise<void> buildMayEnd;
    {
        auto const device = std::make_shared<TestDevice>();
        device->buildsMayEnd = buildMayEnd.get_future().share();
        // A weak pointer watches the device without keeping it alive.
        closed = device;
        auto const actual = Kernel::MakeCounted<DynamicBitmap>(100, 40, Format::RGBA8);
        EXPECT_EQ(RunOn(device, [&] { abortAtOnce(actual); }), OneDecline);
        EXPECT_TRUE(SamePixels(*actual, *expected));
        EXPECT_FALSE(SamePixels(*actual, *whole)) << "the run stopped";
    }
    // The device is closed while its build runs, or before it has started; either way it goes.
    buildMayEnd.set_value();
    WaitForKernelBuilds();
    // Once the builds are over, nothing may still own the device.
    EXPECT_TRUE(closed.expired());
}

TEST(DeviceThreads, KernelsEndOnTheDriversThreadsAfterTheirBitmapsHaveGone)
{
    constexpr int jobs = 8;
    // Not const, since the test gives up its hold on the device at the end.
    auto device = std::make_shared<TestDevice>();
    auto const copyAndForget = [](auto) {
        auto const destination = Kernel::MakeCounted<DynamicBitmap>(96, 32, Format::RGBA8);
        PixelRect const rect{0, 0, 96, 32};
        ProcessContext context{{&rect}};
        // The source is a temporary that goes when this call ends, and the destination goes when
        // the job returns, so neither is held here for a kernel still running.
        ProcessEntry(Copy(), *destination, *MakeNoise(Format::RGBA8, 96, 32, 3), context);
    };
    BuildKernels(device, [&] { copyAndForget(0); });
    EXPECT_EQ(RunOn(device, [&] { Kernel::Dispatch::DispatchParallelFor(jobs, copyAndForget, jobs); }),
              KernelCounts{jobs});
    // The device waits for the prolongations that are still there.
    device = nullptr;
}

} // namespace
