/*
 * Redraws a transformed bitmap into a new one that is aligned with the parent's pixels, then gives
 * the node that bitmap and a plain translation. Receive works out the target rectangle and turns
 * away nodes that need no work or too much, ResampleTile draws the pieces in parallel, and the
 * children's transforms are corrected at the end.
 */
#include "platform/stock/UpdateTransformedRasterNodesVisitor.h"

#include "platform/document/CorvaneController.h"
#include "platform/document/DocumentController.h"
#include "platform/kernel/Dispatch.h"
#include "platform/raster/PixelAccessor.h"

namespace {

using Raster::DynamicBitmap;
using Raster::PixelRect;

bool IsAffordable(Kernel::RectT<double> const& result, Kernel::RectT<double> const& original)
{
    // The larger of the two areas counts, so a small node may grow up to MaxPixels, while one of
    // 10000 by 10000, already above that, may keep its 100 million pixels but not exceed them.
    double const limit = std::max(UpdateTransformedRasterNodesVisitor::MaxPixels, original.Width() * original.Height());
    return !result.IsEmpty() && std::max(result.Width(), result.Height()) <= DynamicBitmap::MaxDimension &&
           result.Width() * result.Height() <= limit;
}

void ResampleTile(DynamicBitmap const& source, Geometry::Transform const& sourceToResult, DynamicBitmap& result,
                  PixelRect const& tile, Renderer::BitmapRenderTarget::Settings const& settings)
{
    Raster::DynamicBuffer buffer(tile.Width(), tile.Height(), source.GetFormat());
    // Shifts the drawing so that the tile's top left corner falls on pixel (0, 0) of the buffer.
    Renderer::BitmapRenderTarget target(buffer, Geometry::Transform::Translation(-tile.left, -tile.top), settings);
    target.PushTransform(sourceToResult);
    target.DrawBitmap(source);

    Raster::PixelAccessor writer(result);
    for (int y = tile.top; y < tile.bottom; ++y) {
        Deinterleave(result.GetFormatInfo(), buffer.GetPixel(0, y - tile.top), writer.MoveTo(tile.left, y),
                     tile.Width());
    }
}

} // namespace

UpdateTransformedRasterNodesVisitor::UpdateTransformedRasterNodesVisitor(DocumentController const& controller)
    : m_settings{controller.GetProfiles(), CorvaneController::GetInstance().GetUpViewResamplerType()}
{
    AddTranslators<RasterNode>();
}

void UpdateTransformedRasterNodesVisitor::Receive(Kernel::NonCounted<RasterNode> node) const
{
    auto const source = node->GetBitmap();
    auto place = source->GetBounds();
    TransformRectOutward(place, node->GetTransform());
    auto const box = Raster::ToBox(place);
    auto const position = Geometry::Transform::Translation(box.left, box.top);
    // A node already at a whole-pixel position is finished, and a determinant of 0 leaves no area
    // to draw.
    if (node->GetTransform() == position || node->GetTransform().Determinant() == 0 ||
        !IsAffordable(box, node->GetBaseBox()))
        return;

    // For a bitmap 4 pixels wide, doubled and placed at 10.5, the node covers 10.5 to 18.5 and the
    // box 10 to 19, so x maps to 2x + 0.5 in the new bitmap.
    auto const oldToNew = InverseAffineParams(position) * node->GetTransform();
    auto const result =
        Kernel::MakeCounted<DynamicBitmap>(place.Width(), place.Height(), source->GetFormat(), source->GetMipmapMode());
    auto const tiles = Raster::CutOnGrid(result->GetBounds(), result->GetFormatInfo().TileWidth(), Raster::TileHeight);
    // Each tile draws into a buffer of its own and reads the shared source, so the tiles need no
    // order among themselves.
    Kernel::Dispatch::DispatchParallelFor(tiles.size(), [&](unsigned long long index) {
        ResampleTile(*source, oldToNew, *result, tiles[index], m_settings);
    });

    node->SetBitmap(result);
    node->SetTransform(position);
    // Masks and other children stay where they are.
    for (auto const list : AllChildLists) {
        // The new position times oldToNew equals the node's old transform, so each child lands
        // where it was.
        for (auto const& child : node->GetChildren(list))
            child->SetTransform(oldToNew * child->GetTransform());
    }
}
