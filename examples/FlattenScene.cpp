/*
 * Lays out a page of mixed content, then flattens it, flips it and blurs it, printing the tree and
 * drawing the page after each step. The steps are not undone, so each works on the result of the
 * one before. BoxBlur is the plug-in for the last step: the host asks which input an output area
 * needs, then has FilterOutput fill that area from the input pixels.
 */
#include "examples/Drawing.h"
#include "examples/Picture.h"
#include "platform/document/TextNode.h"
#include "raster/effects/flatten/FlattenCommand.h"
#include "raster/effects/flipcanvas/FlipCanvasCommand.h"
#include "raster/effects/pluginfilter/RasterPluginFilterCommand.h"

#include <cmath>

namespace {

using Kernel::MakeCounted;
using Raster::PixelRect;
using Box = Kernel::RectT<double>;

/// Averages each RGBA8 pixel with its neighbours.
class BoxBlur : public Raster::RasterFilterPlugin
{
public:
    Kernel::String GetDisplayName() const override { return "Box blur"; }
    // Holds because the filter keeps no state: FilterOutput reads only its input and writes only
    // its own output area.
    bool SupportsParallelTiles() const override { return true; }

private:
    using Pixel = std::array<std::uint8_t, 4>;

    // A radius of 3 gives a window 7 pixels wide, 49 pixels in all.
    static constexpr int Radius = 3;
    static constexpr int Side = 2 * Radius + 1;

    bool CanFilter(Image const& image) const override { return image.format == Raster::Format::RGBA8; }

    // Grows the area by the radius on each side, so that edge pixels have their whole window. An
    // output from 0 to 10 needs input from -3 to 13, which may lie outside the image.
    PixelRect MeasureRequiredInput(Image const&, PixelRect const& output) const override
    {
        return {output.left - Radius, output.top - Radius, output.right + Radius, output.bottom + Radius};
    }

    // Relies on the input being exactly the area that MeasureRequiredInput returned, and on rows
    // without padding in both buffers.
    bool FilterOutput(Image const&, PixelRect const& input, PixelRect const& output, void const* inputPixels,
                      void* outputPixels) const override
    {
        auto* result = static_cast<Pixel*>(outputPixels);
        for (int y = 0; y < output.Height(); ++y) {
            // The input starts one radius further left and up than the output, so the same x and y
            // address the top left corner of the window centred on the output pixel.
            for (int x = 0; x < output.Width(); ++x)
                *result++ = Average(static_cast<Pixel const*>(inputPixels) + y * input.Width() + x, input.Width());
        }
        return true;
    }

    /// Colour counts as far as it is opaque.
    static Pixel Average(Pixel const* corner, int stride)
    {
        // Each colour is weighted by its alpha. One opaque red pixel among 48 clear ones gives 255
        // * 255 / 255 = 255 for red and 255 / 49 = 5 for alpha: still pure red, only fainter. The
        // largest sum, 49 * 255 * 255, is about 3.2 million and fits an int.
        std::array<int, 4> sum{};
        for (int i = 0; i < Side * Side; ++i) {
            // Turns i into a row and a column of the window: 9 is row 1, column 2.
            auto const [red, green, blue, alpha] = corner[i / Side * stride + i % Side];
            sum = {sum[0] + red * alpha, sum[1] + green * alpha, sum[2] + blue * alpha, sum[3] + alpha};
        }
        // In a fully clear window the alpha sum is 0, so the test avoids dividing by zero and
        // gives clear black.
        auto const mean = [](int total, int count) { return static_cast<std::uint8_t>(count ? total / count : 0); };
        return {mean(sum[0], sum[3]), mean(sum[1], sum[3]), mean(sum[2], sum[3]), mean(sum[3], Side * Side)};
    }
};

void AddArrow(Node& spread)
{
    Geometry::CurveDbl path({90, 200});
    path.CubicTo({90, 290}, {160, 300}, {215, 275});
    auto& arrow = Add<PolyCurveNode>(spread, "arrow", MakeCounted<Geometry::PolyCurveDbl>(path));
    auto const style = MakeCounted<Renderer::LineStyle>(5);
    style->SetDashPattern({3, 1});
    auto const line = MakeCounted<Renderer::LineStyleDescriptor>(style);
    line->SetBackArrowHead(MakeCounted<Renderer::LineStyleArrowHead>());
    arrow.SetLineStyleDescriptor(line);
    arrow.SetPenFillDescriptor(MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{0.8f, 0.1f, 0.1f}));
}

/// Tilts the picture, and sets shapes and text around it.
void LayOutPage(Node& spread)
{
    // Half size, turned by -0.2 radians. The picture's origin lands at (235, 190) and its top
    // right corner, 640 pixels along, near (549, 126), so the right side is tilted upwards.
    double const cosine = 0.5 * std::cos(-0.2);
    double const sine = 0.5 * std::sin(-0.2);
    // The picture is still the only child here, and stays first because Add puts new nodes last.
    spread.GetFirstChild()->SetUserDescription("picture");
    spread.GetFirstChild()->SetTransform({cosine, -sine, 235, sine, cosine, 190});

    auto& disc = Add<ShapeNode>(spread, "disc", ShapeNode::Kind::Ellipse, Box{150, 330, 330, 450});
    Paint(disc, {0.1f, 0.6f, 0.9f, 0.6f}, 4);
    // The stripe is a child of the disc, not of the spread, and reaches beyond it on both sides:
    // 100 to 400 against 150 to 330.
    Paint(Add<ShapeNode>(disc, "stripe", ShapeNode::Kind::Rectangle, Box{100, 375, 400, 405}), {1, 0.85f, 0.2f});
    AddArrow(spread);

    auto const atts = MakeCounted<Story::GlyphAtts>();
    atts->size = 28;
    auto& caption = Add<FrameTextNode>(spread, "caption", Box{30, 30, 400, 170});
    Paint(caption, {1, 0.95f, 0.8f, 0.8f}, 1);
    caption.SetText(Story::GlyphString("Evening in the hills: shapes, text and a picture, all in one layer."), atts);
}

void Play(std::filesystem::path const& outputFolder)
{
    Picture const picture(outputFolder);
    auto& controller = picture.GetController();
    LayOutPage(*controller.GetCurrentSpread());
    PrintTree("A page", controller);

    auto const show = [&](char const* name, Kernel::Counted<DocumentCommand> const& command) {
        controller.GetQueue().Execute(command);
        PrintTree(command->GetDescription().ToString(), controller);
        DrawDocument(controller, outputFolder / name);
    };
    // Flattening comes first, so the flip and the blur work on one raster layer.
    show("flatten.png", MakeCounted<Commands::FlattenCommand>());
    show("flatten-flipped.png", MakeCounted<Commands::FlipCanvasCommand>(/*horizontal*/ true));
    show("flatten-blurred.png", MakeCounted<Commands::RasterPluginFilterCommand>(MakeCounted<BoxBlur>()));
}

Scene const scene(120, "Flatten, flip and a plug-in filter", Play);

} // namespace
