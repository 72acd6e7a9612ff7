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
    auto const copyStrip = [&](unsigned long long index) {
        int const left = static_cast<int>(index) * stripWidth;
        PixelRect const rect{left, 0, left + stripWidth, 20};
        ProcessContext context{{&rect}};
        ProcessEntry(Copy(), *destination, *source, context);
    };
    auto const device = std::make_shared<TestDevice>();
    BuildKernels(device, [&] { copyStrip(0); });
    EXPECT_EQ(RunOn(device, [&] { Kernel::Dispatch::DispatchParallelFor(strips, copyStrip); }), KernelCounts{strips});
    EXPECT_EQ(device->builds, 1);

    // Whichever reader comes first fetches the pixels for all.
    Kernel::Dispatch::DispatchParallelFor(strips, [&](auto) { EXPECT_TRUE(SamePixels(*destination, *source)); });
}

} // namespace
