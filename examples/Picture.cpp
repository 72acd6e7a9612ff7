/*
 * Computes a landscape pixel by pixel, puts it in a document as its one selected layer, and shows
 * commands at work on it. Draw calls a paint function for each pixel and serves both the picture
 * and the mask of the soft disc. ShowEffect writes the layer, runs the command, writes it again
 * and undoes it, so one Picture can serve several effects in turn.
 */
#include "examples/Picture.h"

#include "imagefile/ImageFile.h"
#include "platform/raster/Transfer.h"

#include <cmath>

namespace {

/// From 0 to 255.
using Colour = std::array<double, 4>;

// The amount is clamped, so callers may pass a raw distance or slope, and the result stays between
// the two colours.
Colour Mix(Colour from, Colour const& to, double amount)
{
    for (std::size_t channel = 0; channel < from.size(); ++channel)
        from[channel] = std::lerp(from[channel], to[channel], std::clamp(amount, 0.0, 1.0));
    return from;
}

/// A sunset behind three ranges of hills.
Colour Landscape(double x, double y)
{
    Colour colour = Mix({30, 60, 150, 255}, {255, 190, 110, 255}, y / 320);
    double const fromSun = std::hypot(x - 400, y - 190);
    // The glow is strongest, at 0.8, in the middle of the sun and fades to nothing 176 pixels
    // away.
    colour = Mix(colour, {255, 230, 160, 255}, 0.8 - fromSun / 220);
    // Solid up to 55 pixels from the centre and gone at 56, which leaves a smooth edge one pixel
    // wide.
    colour = Mix(colour, {255, 252, 225, 255}, 56 - fromSun);
    // Goes from the farthest range to the nearest, as each paints over the ones behind it.
    for (int range = 0; range < 3; ++range) {
        double const ridge = 270 + 65 * range + 28 * std::sin(x / (70 + 25 * range) + 2 * range) + 7 * std::sin(x / 19);
        Colour const hill = Mix({150, 110, 150, 255}, {30, 90, 60, 255}, range / 2.0);
        // The outer amount, y - ridge, is 0 above the ridge and full from one pixel below it. The
        // inner one lightens the hill gradually over 200 pixels downwards.
        colour = Mix(colour, Mix(hill, {220, 200, 170, 255}, (y - ridge) / 200), y - ridge);
    }
    return colour;
}

Colour SoftDisc(double x, double y)
{
    // Only the first channel is set, the one that an A8 buffer takes. It is 255 up to 150 pixels
    // from the middle and 0 from 200; at 175 it is 127.5, stored as 128.
    return Mix({}, {255}, (200 - std::hypot(x - Picture::Width / 2.0, y - Picture::Height / 2.0)) / 50);
}

Kernel::Counted<Raster::DynamicBitmap> Draw(Raster::Format format, Colour (*paint)(double x, double y))
{
    Raster::DynamicBuffer buffer(Picture::Width, Picture::Height, format);
    for (int y = 0; y < Picture::Height; ++y) {
        for (int x = 0; x < Picture::Width; ++x) {
            Colour const colour = paint(x, y);
            // The format decides how many channels are copied: four for RGBA8, one for A8.
            for (int channel = 0; channel < buffer.GetFormatInfo().channels; ++channel)
                buffer.GetPixel(x, y)[channel] = static_cast<std::byte>(std::lround(colour[channel]));
        }
    }
    return ToBitmap(buffer);
}

} // namespace

// Members are initialised in the order of their declaration, so m_layer must stay declared before
// m_controller, whose page takes its size from the layer.
Picture::Picture(std::filesystem::path outputFolder)
    : m_outputFolder(std::move(outputFolder)),
      m_layer(Kernel::MakeCounted<RasterNode>(Draw(Raster::Format::RGBA8, Landscape))),
      m_controller(DocumentController::Create(m_layer->GetBaseBox()))
{
    m_controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, m_layer);
    m_controller->SetSelection(Selection::CreateWithSingleObject(m_layer));
}

// The selection stays in the document, so it applies to each ShowEffect that follows.
void Picture::SelectDisc() const
{
    m_controller->SetRasterSelection(Kernel::MakeCounted<SelectionRasterNode>(*Draw(Raster::Format::A8, SoftDisc)));
}

void Picture::Write(std::string const& name) const
{
    auto const path = m_outputFolder / (name + ".png");
    ImageFile::WritePng(path, ToBuffer(*m_layer->GetBitmap()));
    std::cout << "  wrote " << path.string() << '\n';
}

// Both files show the bitmap of m_layer itself, so an effect is visible only if the command
// changes that node.
void Picture::ShowEffect(std::string const& name, Kernel::Counted<DocumentCommand> const& command) const
{
    std::cout << command->GetDescription().ToString() << ":\n";
    Write(name + "-before");
    m_controller->GetQueue().Execute(command);
    Write(name + "-after");
    m_controller->GetQueue().Undo();
}
