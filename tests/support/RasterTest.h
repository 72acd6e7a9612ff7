#pragma once

#include "platform/document/RasterNode.h"
#include "tests/support/DocumentTest.h"
#include "tests/support/Pixels.h"

/// A test of commands on raster layers.
class RasterTest : public DocumentTest
{
protected:
    using DocumentTest::DocumentTest;

    /// Adds a layer to the spread and selects it alone. It shows the bitmap itself, not a clone.
    Counted<RasterNode> AddLayer(Testing::Bitmap const& bitmap, Geometry::Transform const& transform = {})
    {
        auto layer = Add(spread, MakeCounted<RasterNode>(bitmap), "layer");
        layer->SetTransform(transform);
        Select({layer});
        return layer;
    }

    void SelectPixels(Testing::Bitmap const& mask, Geometry::Transform const& maskToSpread = {})
    {
        controller->SetRasterSelection(MakeCounted<SelectionRasterNode>(*mask, maskToSpread));
    }

    /// Selects a rectangle of the spread with one 8-bit value.
    void SelectPixels(Raster::PixelRect const& rect, float value = 255)
    {
        SelectPixels(Testing::MakeBitmap(Raster::Format::A8, rect.Width(), rect.Height(), Testing::Pixel{value}),
                     Geometry::Transform::Translation(rect.left, rect.top));
    }

    /// The areas of the spread that the last step wants redrawn.
    std::vector<Kernel::RectT<double>> InvalidatedRects() const
    {
        std::vector<Kernel::RectT<double>> rects;
        if (auto const invalidation = FindNotification<InvalidateDocumentNotification>()) {
            for (SpreadRect const& area : invalidation->GetRects())
                rects.push_back(area.rect);
        }
        return rects;
    }
};
