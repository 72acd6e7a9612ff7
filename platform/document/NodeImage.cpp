/*
 * Renders a node and its subtree into a PNG held in memory. DrawNodeAsPng sizes a surface from the
 * node's visible box, then Draw walks the tree, parent before children, carrying the accumulated
 * transform down and handing nodes to the curve or bitmap drawing. All of it paints into one cairo
 * context, whose matrix, path and source stay set from node to node, so each step replaces what it
 * relies on.
 */
#include "platform/document/NodeImage.h"

#include "platform/document/RasterNode.h"
#include "platform/document/TextNode.h"
#include "platform/kernel/Cast.h"
#include "platform/kernel/Numeric.h"
#include "platform/raster/BitmapConversion.h"
#include "platform/raster/Transfer.h"

#include <cairo.h>

#include <cmath>

namespace {

constexpr double MaxSide = 2048;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Profiles = Raster::ICCManager::ICCProfileSet;

void Paint(cairo_t* cairo, Renderer::FillDescriptor const* fill, void (*paint)(cairo_t*))
{
    // Returning here leaves the current path in place; SetPath clears it before the next outline.
    if (!fill || fill->IsFillNone())
        return;
    auto const& colour = *fill->GetColour();
    cairo_set_source_rgba(cairo, colour.red, colour.green, colour.blue, colour.alpha);
    paint(cairo);
}

void SetPath(cairo_t* cairo, Geometry::PolyCurveDbl const& outline)
{
    cairo_new_path(cairo);
    for (auto const& curve : outline.GetCurves()) {
        cairo_move_to(cairo, curve.GetStart().x, curve.GetStart().y);
        for (auto const& [first, second, end, isCubic] : curve.GetSegments())
            cairo_curve_to(cairo, first.x, first.y, second.x, second.y, end.x, end.y);
        if (curve.IsClosed())
            cairo_close_path(cairo);
    }
}

void DrawCurves(cairo_t* cairo, CurvesNode const& node)
{
    auto const outline = node.GetPresentationCurves();
    if (!outline)
        return;
    SetPath(cairo, *outline);
    bool const evenOdd = node.GetConstCurvesWindingOrderMode() == Geometry::WindingOrderMode::EvenOdd;
    cairo_set_fill_rule(cairo, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    // Text takes the fill of its first glyph for the whole outline and gets no stroke.
    if (auto const* const text = CachedInterfaceCast<TextNode>(&node))
        return Paint(cairo, text->GetStory().GetGlyphAtts(0)->fill, cairo_fill);
    // The path must survive the fill, as the stroke below uses it again.
    Paint(cairo, node.GetBrushFillDescriptor(), cairo_fill_preserve);
    if (node.IsLineStyleVisible()) {
        cairo_set_line_width(cairo, node.GetLineStyleDescriptor()->GetWeight());
        Paint(cairo, node.GetPenFillDescriptor(), cairo_stroke);
    }
}

void DrawBitmap(cairo_t* cairo, Raster::DynamicBitmap const& bitmap, Profiles const& profiles)
{
    auto const pixels = ToBuffer(*ConvertFormatOrProfile(bitmap, profiles.rgb, Raster::Format::RGBA8, {}));
    std::vector<std::uint32_t> premultiplied;
    for (auto rest = pixels.GetBuffer(); !rest.empty(); rest = rest.subspan(4)) {
        auto const alpha = std::to_integer<std::uint32_t>(rest[3]);
        // Cairo's ARGB32 expects colour already multiplied by alpha. Adding 127 rounds to nearest:
        // at alpha 128, a channel of 200 gives 25727 / 255 = 100.
        auto const scaled = [&](std::size_t channel) {
            return (std::to_integer<std::uint32_t>(rest[channel]) * alpha + 127) / 255;
        };
        premultiplied.push_back(alpha << 24 | scaled(0) << 16 | scaled(1) << 8 | scaled(2));
    }
    Surface const source(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(premultiplied.data()),
                                                             CAIRO_FORMAT_ARGB32, pixels.GetWidth(), pixels.GetHeight(),
                                                             pixels.GetWidth() * 4),
                         cairo_surface_destroy);
    cairo_set_source_surface(cairo, source.get(), 0, 0);
    cairo_paint(cairo);
    // The context still refers to this source once the handle is released, so the surface is
    // finished while the pixel vector it borrows is alive.
    cairo_surface_finish(source.get());
}

void Draw(cairo_t* cairo, Node const& node, Geometry::Transform const& localToImage, Profiles const& profiles)
{
    auto const toImage = localToImage * node.GetTransform();
    // Either test drops the whole subtree. A matrix that cannot be inverted would put the context
    // in an error state, and nothing after it would be drawn.
    if (!node.IsVisible() || !std::isnormal(toImage.Determinant()))
        return;
    cairo_matrix_t const matrix{toImage.xx, toImage.yx, toImage.xy, toImage.yy, toImage.tx, toImage.ty};
    // This replaces the matrix instead of multiplying it, so siblings need no save and restore.
    cairo_set_matrix(cairo, &matrix);
    if (auto const* const curves = CachedInterfaceCast<CurvesNode>(&node))
        DrawCurves(cairo, *curves);
    else if (auto const* const layer = CachedInterfaceCast<RasterNode>(&node))
        DrawBitmap(cairo, *layer->GetBitmap(), profiles);
    for (auto const& child : node.GetChildren())
        Draw(cairo, *child, toImage, profiles);
}

cairo_status_t AppendBytes(void* file, unsigned char const* data, unsigned size)
{
    auto& bytes = *static_cast<Kernel::Bytes*>(file);
    bytes.insert(bytes.end(), data, data + size);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

Kernel::Bytes DrawNodeAsPng(Node const& node, Profiles const& profiles)
{
    auto const box = node.GetSpreadVisibleBox();
    // Only shrinks: a box of 4096 by 1000 gets scale 0.5 and an image of 2048 by 500, while one of
    // 100 by 50 keeps scale 1.
    double const scale = std::min(1.0, MaxSide / std::max(box.Width(), box.Height()));
    int const width = Kernel::TruncateToInt(std::ceil(box.Width() * scale));
    int const height = Kernel::TruncateToInt(std::ceil(box.Height() * scale));
    if (box.IsEmpty() || width <= 0 || height <= 0)
        return {};

    Surface const surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> const cairo(cairo_create(surface.get()), cairo_destroy);
    auto const spreadToImage =
        Geometry::Transform::Scale(scale, scale) * Geometry::Transform::Translation(-box.left, -box.top);
    Draw(cairo.get(), node, spreadToImage * node.GetLocalToSpreadTransform(), profiles);

    Kernel::Bytes png;
    // Cairo reports a failed surface creation through the object's status, not a null pointer, so
    // that failure also ends up here.
    if (cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &png) != CAIRO_STATUS_SUCCESS)
        throw Kernel::Exception("A pinned object cannot be drawn");
    return png;
}
