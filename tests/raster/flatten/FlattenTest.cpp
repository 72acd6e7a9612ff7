/*
 * Checks the command that replaces everything in a spread with one raster layer. The tests fill
 * the spread with coloured rectangles or layers, execute the command and look at the resulting
 * layer, its place, the notifications and the tree after undo. Others cover spreads that cannot be
 * flattened, stored commands with damaged fields, and the merging of the notification that the
 * command sends. One also draws the spread without the command, to compare the pixels with those
 * the command wrote.
 */
#include "platform/document/CorvaneController.h"
#include "platform/kernel/Trace.h"
#include "raster/effects/flatten/FlattenCommand.h"
#include "raster/effects/flatten/RenderNode.h"
#include "tests/support/RasterTest.h"

#include <cmath>

using Commands::FlattenCommand;
using Geometry::Transform;
using namespace Raster;
using namespace Testing;

namespace {

Pixel const Red{255, 0, 0, 255};
Pixel const Blue{0, 0, 255, 255};
Pixel const Nothing{0, 0, 0, 0};

class Flatten : public RasterTest
{
protected:
    // The size is fractional on purpose: the flattened layer keeps only the whole pixels, 100 by
    // 50.
    Flatten() : RasterTest({0, 0, 100.9, 50.2}) {}

    // Blue is added last and so covers red where they overlap, from 20 to 30. Only red is
    // selected, yet flattening must take both.
    void AddRedAndBlue()
    {
        auto const red = AddRectangle(spread, "red", {10, 10, 30, 30});
        red->SetBrushFillDescriptor(MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{1, 0, 0}));
        AddRectangle(spread, "blue", {20, 20, 40, 40})
            ->SetBrushFillDescriptor(MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{0, 0, 1}));
        Select({red});
    }

    // The cast to a reference throws if the first child is no raster layer, so a failed flatten
    // cannot pass unnoticed.
    RasterNode const& GetResult() const { return dynamic_cast<RasterNode const&>(*spread->GetFirstChild()); }

    // Declared before the session whose callback writes to it, so it is built earlier and
    // destroyed later. Each trace replaces the one before.
    std::string traced;
    Kernel::TraceSession trace{[this](std::string_view text) { traced = text; }};
};

TEST_F(Flatten, ReplacesTheSpreadsChildrenByOneSelectedLayer)
{
    AddRedAndBlue();
    // Starts as true, so the check below also fails if the listener is never called.
    bool locked = true;
    controller->SetProgressListener([&](DomainCommand const&, float) { locked = controller->IsWriterLocked(); });
    CheckLifeCycle(MakeCounted<FlattenCommand>());

    EXPECT_FALSE(locked);
    EXPECT_THAT(traced, testing::MatchesRegex("Flatten = [0-9.]+ms\r\n"));
    EXPECT_EQ(NotificationNames(), (Strings{"DocumentStructureChanged", "InvalidateDocumentAll", "NewSelection"}));
    EXPECT_EQ(controller->GetSelection()->GetNodes(), spread->GetChildren());
    EXPECT_EQ(GetResult().GetRasterBoundingBox(), (PixelRect{0, 0, 100, 50}));
    // Blue is tested first because it lies on top.
    EXPECT_TRUE(HasPixels(*GetResult().GetBitmap(), [](int x, int y) {
        return Inside({20, 20, 40, 40}, x, y) ? Blue : Inside({10, 10, 30, 30}, x, y) ? Red : Nothing;
    }));

    Undo();
    EXPECT_EQ(Tree(), "red blue");
    EXPECT_EQ(FindNotification<NewSelectionNotification>()->GetCurrent(), controller->GetSelection());
}

TEST_F(Flatten, KeepsEveryBitOfALayerInEachColourFormat)
{
    spread->SetPages({0, 0, 300, 260}, 1);
    for (FormatInfo const& format : Formats) {
        // Formats with alpha alone cannot be flattened, as the test of the refused cases shows.
        if (format.IsAlphaOnly())
            continue;
        SCOPED_TRACE(format.name);
        auto const noise = MakeNoise(format.format, 300, 260);
        // The document takes the layer's own format, so no conversion can alter bits on the way.
        controller->SetFormat(format.format);
        AddLayer(noise);
        Execute<FlattenCommand>();
        EXPECT_TRUE(SamePixels(*GetResult().GetBitmap(), *noise));
        // The result would otherwise lie beneath the next format's layer and show through its
        // noise.
        spread->GetFirstChild()->RemoveFromParent();
    }
}

TEST_F(Flatten, ArtworkStaysInPlaceOnAnOffsetSpread)
{
    AddRedAndBlue();
    // The page starts at (15, 5), so pixel (0, 5) of the result is (15, 10) in the spread, the
    // first row of red. Pixel (24, 34) is (39, 39), the last of blue, and (25, 34) lies just
    // beyond it. Moving the spread must change none of this.
    spread->SetPages({15, 5, 45, 45}, 1);
    for (Transform const& placement : {Transform(), Transform::Translation(-15, -5), Transform::Translation(70, 3)}) {
        spread->SetTransform(placement);
        Execute<FlattenCommand>();
        EXPECT_EQ(GetResult().GetLocalBaseBox(), spread->GetBaseBox());
        EXPECT_EQ(PixelAt(*GetResult().GetBitmap(), 0, 5), Red);
        EXPECT_EQ(PixelAt(*GetResult().GetBitmap(), 24, 34), Blue);
        EXPECT_EQ(PixelAt(*GetResult().GetBitmap(), 25, 34), Nothing);
        Undo();
    }
}

TEST_F(Flatten, EnlargesLayersAsTheApplicationShowsThem)
{
    AddLayer(MakeBitmap(Format::RGBA8, 2, 1, [](int x, int) { return x == 0 ? Red : Blue; }), Transform::Scale(2, 1));
    Execute<FlattenCommand>();
    // The centre of pixel 1 falls at 0.75 in the layer, a quarter of the way from the centre of
    // red to that of blue: 255 * 0.75 gives 191 and 255 * 0.25 gives 64.
    EXPECT_EQ(PixelAt(*GetResult().GetBitmap(), 1, 0), (Pixel{191, 0, 64, 255}));
    Undo();

    auto& application = CorvaneController::GetInstance();
    application.SetUpViewResamplerType(ResamplerType::NearestNeighbour);
    Execute<FlattenCommand>();
    // The setting belongs to the application and not to the fixture, so it is put back at once,
    // before any check.
    application.SetUpViewResamplerType(ResamplerType::Bilinear);
    EXPECT_EQ(PixelAt(*GetResult().GetBitmap(), 1, 0), Red);
}

TEST_F(Flatten, LeavesTheDocumentAloneWhenThereCanBeNoPicture)
{
    AddRedAndBlue();
    // Two formats with alpha alone, a width with no whole pixel, one that is too large, and one
    // that is no number. SetPages accepts all of these; it is the command that must decline.
    std::pair<Format, double> const cases[]{
        {Format::A8, 10}, {Format::AF, 10}, {Format::RGBA8, 0.9}, {Format::RGBA8, 1e6}, {Format::RGBA8, std::nan("")}};
    for (auto const& [format, width] : cases) {
        controller->SetFormat(format);
        spread->SetPages({0, 0, width, 10}, 1);
        EXPECT_EQ(Execute<FlattenCommand>(), Outcome::NotStacked);
        EXPECT_EQ(Tree(), "red blue");
    }

    // Beyond the pixel limit the spread itself is refused.
    EXPECT_THROW(spread->SetPages({0, 0, 1e30, 10}, 1), Kernel::Exception);
    // 16384 by 8193 is one row more than 2 to the power of 27 pixels.
    EXPECT_THROW(spread->SetPages({0, 0, 16384, 8193}, 1), Kernel::Exception);

    // The last case left a page without a usable width, so the failure below would otherwise not
    // come from the layer.
    spread->SetPages({0, 0, 10, 10}, 1);
    // A layer whose pixels cannot be loaded makes the command throw instead of returning
    // NotStacked, and nothing may have been replaced by then.
    AddLayer(MakePattern(Format::RGBA8, 4, 4))->GetMutableBitmap()->SetDelayLoader([](bool const*) { return nullptr; });
    EXPECT_THROW(Execute<FlattenCommand>(), Kernel::Exception);
    EXPECT_EQ(Tree(), "red blue layer");
}

TEST_F(Flatten, DrawsOnlyWhereTheSpreadHoldsSomething)
{
    // A large spread with a little in two corners: only their tiles are written, and the pixels are those of drawing
    // everything.
    constexpr int width = 4096;
    constexpr int height = 2048;
    spread->SetPages({0, 0, width, height}, 1);
    AddRedAndBlue();
    // With its pen of 3.5 the outline reaches from about 4010 to 4095 across and 1954 to 2046
    // down, which lies within the last tile of 256 by 256.
    auto const line = AddRectangle(spread, "line", {width - 83.5, height - 91.75, width - 3.5, height - 4});
    line->SetLineStyleDescriptor(MakeCounted<Renderer::LineStyleDescriptor>(MakeCounted<Renderer::LineStyle>(3.5)));
    line->SetPenFillDescriptor(MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{0, 1, 0}));
    Execute<FlattenCommand>();
    auto const& result = *GetResult().GetBitmap();
    // A tile that was never written has no storage. Two places with four channels each allow at
    // most eight written tiles.
    auto const written = std::ranges::count_if(result.GetTiles(), [](Tile const& tile) { return tile.PeekStorage(); });
    EXPECT_GT(written, 0);
    EXPECT_LE(written, 2 * 4);

    // The undo brings the original nodes back for the second drawing. The result is still read
    // afterwards, so the undone step must keep its layer alive.
    Undo();
    auto const everything = MakeCounted<DynamicBitmap>(width, height, Format::RGBA8);
    ProcessRequest request;
    FlattenFormatDispatch({spread, {.width = width, .height = height}}, *everything, request);
    EXPECT_TRUE(SamePixels(result, *everything));
}

TEST_F(Flatten, DamagedOrReusedStoredCommandsLoseNothing)
{
    AddRedAndBlue();
    auto const before = Snapshot();
    auto const stray = MakeCounted<GroupNode>();
    // Builds a command from stored fields whose list of old nodes has a null entry and a group
    // that was never in the spread.
    auto const load = [&](Counted<Node> const& flattened) {
        return LoadWithFields(FlattenCommand::GetTypeClassProperties(), [&](Kernel::OutSerialiser& out) {
            SaveObjectProperty(out, "NewN"_tag, flattened);
            SaveObjectArrayProperty(out, "OldN"_tag, std::vector<Counted<Node>>{nullptr, stray});
        });
    };

    // The new node is a group here where a raster layer belongs, so neither undo nor redo may
    // touch the document.
    auto const withoutLayer = load(MakeCounted<GroupNode>());
    withoutLayer->Undo();
    withoutLayer->Redo();
    // Undone without ever having been done.
    load(MakeCounted<RasterNode>())->Undo();
    Execute(load(MakeCounted<RasterNode>()));
    Undo();
    EXPECT_TRUE(Snapshot() == before);

    // The list has two entries, but the null one must not become a child, which leaves a single
    // node.
    auto const withEmptyEntry = load(MakeCounted<RasterNode>());
    withEmptyEntry->Redo();
    withEmptyEntry->Undo();
    EXPECT_EQ(spread->CountChildren(), 1u);
}

TEST_F(Flatten, InvalidatingAllStandsForOtherInvalidations)
{
    auto const all = MakeCounted<InvalidateDocumentAllNotification>(controller, false);
    // A change of structure cannot be merged, and the refused merge must not pass on its preview
    // flag.
    EXPECT_FALSE(all->Merge(MakeCounted<DocumentStructureChangedNotification>(controller, true)));
    EXPECT_FALSE(all->IsPreview());
    auto const some = MakeCounted<InvalidateDocumentNotification>(controller, SpreadRects(), nullptr, true);
    // The narrower notification is absorbed whichever side starts the merge, and its preview flag
    // carries over to the one that remains.
    EXPECT_EQ(all->Merge(some), all);
    EXPECT_TRUE(all->IsPreview());
    EXPECT_EQ(some->Merge(all), all);
    EXPECT_EQ(all->Merge(MakeCounted<InvalidateDocumentAllNotification>(controller, false)), all);
}

} // namespace
