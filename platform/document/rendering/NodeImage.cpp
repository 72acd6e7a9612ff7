/*
 * Draws a node with what it holds into one buffer in memory and encodes that as a PNG. The pixel
 * size comes from the node's visible box, the rendering engine draws the whole picture as a single
 * block, and the result is converted to 8-bit sRGB before libpng writes it.
 */
#include "platform/document/rendering/NodeImage.h"

#include "platform/document/rendering/DynamicNodeRenderingEngine.h"
#include "platform/kernel/Exception.h"
#include "platform/kernel/Numeric.h"
#include "platform/raster/BitmapConversion.h"
#include "platform/raster/Transfer.h"

#include <png.h>

#include <cmath>

namespace {

constexpr double MaxSide = 2048;

/// The pixels are RGBA8 in sRGB.
Kernel::Bytes EncodePng(Raster::DynamicBuffer const& pixels)
{
    png_image image{.version = PNG_IMAGE_VERSION,
                    .width = static_cast<png_uint_32>(pixels.GetWidth()),
                    .height = static_cast<png_uint_32>(pixels.GetHeight()),
                    .format = PNG_FORMAT_RGBA};
    // An upper bound for any content. The write takes size as the capacity and sets it to the
    // bytes used, to which the buffer is then cut.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    Kernel::Bytes png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, false, pixels.GetBuffer().data(), 0, nullptr))
        throw Kernel::Exception("A pinned object cannot be drawn");
    png.resize(size);
    return png;
}

} // namespace

Kernel::Bytes DrawNodeAsPng(Node const& node, Raster::ICCManager::ICCProfileSet const& profiles)
{
    auto const box = node.GetSpreadVisibleBox();
    // Only ever shrinks: a box of 4096 by 1000 gets a scale of 0.5 and 2048 by 500 pixels, while
    // one of 300 by 200 keeps its size.
    double const scale = std::min(1.0, MaxSide / std::max(box.Width(), box.Height()));
    int const width = Kernel::TruncateToInt(std::ceil(box.Width() * scale));
    int const height = Kernel::TruncateToInt(std::ceil(box.Height() * scale));
    if (box.IsEmpty() || width <= 0 || height <= 0)
        return {};

    // Deeper than the file, because the pixels are in the document's profile until they are converted.
    constexpr auto format = Raster::Format::RGBA16;
    // The box's top left corner moves to the origin before scaling, so it becomes pixel (0, 0).
    auto const spreadToPixels =
        Geometry::Transform::Scale(scale, scale) * Geometry::Transform::Translation(-box.left, -box.top);
    Raster::DynamicBuffer drawn(width, height, format);
    DynamicNodeRenderingEngine(&node, {width, height, format, spreadToPixels, {profiles}}).Draw(drawn, {0, 0});
    return EncodePng(ToBuffer(*ConvertFormatOrProfile(*ToBitmap(drawn), profiles.rgb, Raster::Format::RGBA8, {})));
}
