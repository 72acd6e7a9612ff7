/*
 * Checks a command that resamples transformed raster layers, so that the pixels carry the
 * transform and the layer keeps only a translation. It works outside the undo stack and sends no
 * notifications. The first test follows pixels and child nodes through the change, the second
 * covers layers and commands that must leave the document as it was.
 */
#include "raster/effects/inflate/InflateUntrustedRasterNodesCommand.h"
#include "tests/support/RasterTest.h"

#include <cmath>

using Commands::InflateUntrustedRasterNodesCommand;
using Geometry::Transform;
using namespace Raster;
using namespace Testing;

namespace {

using Inflate = RasterTest;

TEST_F(Inflate, BakesTransformsIntoPixelsOnceAndTellsNobody)
{
    auto const pattern = MakeBitmap(Format::RGBA16, 300, 20, [](int x, int y) {
        return Pixel{1.f * x, 1.f * y, 7, 65535};
    });
    auto const turned = AddLayer(pattern->Clone(), {0, -1, 50, 1, 0, 10});
    auto const mask = AddRectangle(turned, "mask");
    auto const maskBox = mask->GetSpreadBaseBox();
    auto const shape = AddRectangle(spread, "shape");
    auto const doubled = AddLayer(MakeBitmap(Format::A8, 3, 2, Pixel{90}), Transform::Scale(2, 2));

    auto const command = MakeCounted<InflateUntrustedRasterNodesCommand>(Select({turned, shape, doubled}));
    EXPECT_EQ(Execute(command), Outcome::NotStacked);
    EXPECT_TRUE(notifications.empty());
    // The transform maps (x, y) to (50 - y, x + 10), so 300 by 20 pixels cover x from 30 to 50 and
    // y from 10 to 310. The new pixel (0, 0) therefore comes from (0, 19) of the pattern.
    EXPECT_EQ(turned->GetTransform(), Transform::Translation(30, 10));
    EXPECT_EQ(turned->GetRasterBoundingBox(), (PixelRect{0, 0, 20, 300}));
    EXPECT_TRUE(HasPixels(*turned->GetBitmap(), [&](int x, int y) { return PixelAt(*pattern, y, 19 - x); }));
    // The mask is a child of the turned layer, so its own transform has to make up for what its
    // parent lost.
    EXPECT_EQ(mask->GetSpreadBaseBox(), maskBox);
    EXPECT_TRUE(SamePixels(*doubled->GetBitmap(), *MakeBitmap(Format::A8, 6, 4, Pixel{90})));

    auto const bitmap = turned->GetBitmap();
    // Neither call brings the old pixels back: the layer still holds the very same bitmap object.
    command->Undo();
    command->Teardown();
    EXPECT_EQ(turned->GetBitmap(), bitmap);
    EXPECT_FALSE(command->Clone());
}

TEST_F(Inflate, LeavesAloneWhatItCannotOrMustNotTouch)
{
    std::vector<Counted<Node>> layers;
    // Zero cannot be inverted, 5000 would need 40,000 pixels a side, and the last two give no
    // usable size at all.
    for (double const scale : {0.0, 5000.0, 1e300, std::nan("")})
        layers.push_back(AddLayer(MakePattern(Format::RGBA8, 8, 8), Transform::Scale(scale, scale)));
    auto const hopeless = Select(layers);
    // This layer could be inflated, but it is not in the selection that the first command gets.
    AddLayer(MakePattern(Format::RGBA8, 8, 8), Transform::Scale(2, 2));
    auto const before = Snapshot();

    Execute<InflateUntrustedRasterNodesCommand>(hopeless);
    // Construction and Teardown without Do in between must not touch the layer.
    auto const neverDone = MakeCounted<InflateUntrustedRasterNodesCommand>(controller->GetSelection());
    neverDone->Teardown();
    Execute(LoadCommand(*controller, SaveCommand(*controller, *neverDone))); // which has lost its selection
    EXPECT_TRUE(Snapshot() == before);
}

} // namespace
