/*
 * Checks how flattening divides a picture into blocks: how often each is drawn, how many a tile
 * source keeps, and what happens when the device reports faults. The fixture puts a single node in
 * the spread that counts its own draws and paints nothing, so the count equals the number of
 * blocks rendered. The last test needs no spread and compares the buffer fill on the host with
 * that on a test device.
 */
#include "raster/effects/flatten/FillBuffer.h"
#include "raster/effects/flatten/FlattenCommand.h"
#include "raster/effects/flatten/NodeTileSource.h"
#include "raster/effects/flatten/RenderNode.h"
#include "tests/support/Device.h"
#include "tests/support/ProgressLog.h"
#include "tests/support/RasterTest.h"

using namespace Raster;
using namespace Testing;

namespace {

/// Counts the blocks that are drawn.
class Counter : public ShapeNode
{
public:
    // The rectangle is far larger than the spread of 20 by 20, so every block meets it.
    Counter() : ShapeNode(Kind::Rectangle, {0, 0, 1000, 1000}) {}
    void RenderContent(Renderer::BitmapRenderTarget&, NodeRenderOptions const&) const override { ++draws; }

    // Mutable because drawing is const. It is a plain int, and the first test renders with
    // maxThreads = 1.
    mutable int draws = 0;
};

class Blocks : public RasterTest
{
protected:
    Blocks() : RasterTest({0, 0, 20, 20}) {}

    // Initialised after the base class, which has made the spread by then.
    Counted<Counter> counter = Add(spread, MakeCounted<Counter>(), "counter");
};

TEST_F(Blocks, EachIsDrawnOnceOnWhiteAndOnlyTheFillTriesTheDevice)
{
    std::pair<Format, Pixel> const cases[]{{Format::RGBA16, {65535, 65535, 65535, 65535}},
                                           {Format::CMYKA8, {0, 0, 0, 0, 255}}};
    for (auto const& [format, white] : cases) {
        // At 256 pixels a side, 600 by 300 takes 3 by 2 blocks, which gives the six draws,
        // declined fills and progress reports below.
        DynamicNodeRenderingEngine const engine(
            spread, {.width = 600, .height = 300, .format = format, .whiteBackground = true, .maxThreads = 1});
        DynamicBitmap bitmap(600, 300, format);
        ProcessRequest request;
        ProgressLog progress;
        progress.Attach(request);
        // Both formats share the counter, so each starts from zero.
        counter->draws = 0;
        EXPECT_EQ(RunOn(nullptr, [&] { FlattenFormatDispatch(engine, bitmap, request); }), KernelCounts{.declined = 6});
        EXPECT_TRUE(SamePixels(bitmap, *MakeBitmap(format, 600, 300, white)));
        EXPECT_EQ(counter->draws, 6);
        EXPECT_EQ(progress.GetFractions().size(), 6u);
    }
}

TEST_F(Blocks, TheLatestTenAreKept)
{
    auto const layer = AddLayer(MakePattern(Format::RGBA8, 44, 4));
    DynamicNodeRenderingEngine const engine(spread, {.width = 44, .height = 4});
    // Blocks 4 pixels wide split the 44 columns into 11, one more than is kept.
    NodeTileSource source(engine, {4, 256});
    SpanStorage storage;
    auto const drawsAfter = [&](int x, int count) {
        auto const red = source.SpanRead(x, 2, count, storage.Get()).Get<std::uint8_t>(0);
        EXPECT_EQ(red[count - 1], PixelAt(*layer->GetBitmap(), x + count - 1, 2)[0]);
        return counter->draws;
    };
    // Columns 1 to 39 touch blocks 0 to 9, and column 0 is then served from block 0. Column 40
    // draws block 10 and pushes out block 0, the oldest drawn; block 1 is still there for column
    // 4, but column 0 must be drawn again.
    EXPECT_EQ(drawsAfter(1, 39), 10);
    EXPECT_EQ(drawsAfter(0, 1), 10);
    EXPECT_EQ(drawsAfter(40, 1), 11); // which drops the first, though it has just been read
    EXPECT_EQ(drawsAfter(4, 1), 11);
    EXPECT_EQ(drawsAfter(0, 1), 12);
}

TEST_F(Blocks, BrokenHardwareGetsThreeAttempts)
{
    auto const device = std::make_shared<TestDevice>();
    HardwareDeviceSession const session(device);
    // More reports than attempts, so the command gives up by throwing and leaves the tree as it
    // was.
    device->brokenReports = 100;
    EXPECT_THROW(Execute<Commands::FlattenCommand>(), Kernel::Exception);
    EXPECT_EQ(counter->draws, 3);
    EXPECT_EQ(Tree(), "counter");

    // Two broken reports leave the third attempt to succeed.
    device->brokenReports = 2;
    EXPECT_EQ(Execute<Commands::FlattenCommand>(), Outcome::Stacked);
}

TEST(FillBuffer, GivesTheSamePixelsOnTheHostAndTheDevice)
{
    auto const device = std::make_shared<TestDevice>();
    // A null device means the host: the fill is then declined once by the device side and still
    // has to give the right pixels.
    auto const check = [&](Format format, std::uint8_t green, std::shared_ptr<HardwareDevice> const& where) {
        DynamicPixel const value(Format::RGBA8, std::array<std::uint8_t, 4>{255, green, 255, 255});
        DynamicBuffer buffer(300, 3, format);
        if (where)
            BuildKernels(where, [&] { FillBufferFormatDispatch(buffer, value); });
        EXPECT_EQ(RunOn(where, [&] { FillBufferFormatDispatch(buffer, value); }), where ? OneKernel : OneDecline);
        // Has to come before GetPixel, which reads the host's copy.
        buffer.SyncHostCache();
        auto const expected = value.ConvertTo(format);
        for (int i = 0; i < 900; ++i) {
            ASSERT_EQ(
                std::memcmp(buffer.GetPixel(i % 300, i / 300), expected.GetBytes(), GetFormatInfo(format).PixelSize()),
                0)
                << GetFormatInfo(format).name << ", pixel " << i;
        }
    };
    for (FormatInfo const& format : Formats)
        check(format.format, 40, nullptr);
    check(Format::RGBA16, 40, device);
    check(Format::RGBA16, 255, device); // all bytes equal
    check(Format::CMYKA8, 40, device);
}

} // namespace
