/*
 * Keeps the image solely as the brush fill: GetImage reads it from there and the outline follows
 * from its bounds, so no second copy can fall out of step.
 */
#include "platform/document/ImageNode.h"

CORVANE_REGISTER(ImageNode, "@Img"_tag);

Kernel::Counted<Raster::DynamicBitmap const> ImageNode::GetImage() const
{
    auto const& fill = GetBrushFillDescriptor();
    return fill ? fill->GetImage() : nullptr;
}

void ImageNode::SetImage(Kernel::Counted<Raster::DynamicBitmap const> const& image)
{
    // Null removes the fill, after which GetImage and GetPresentationCurves give null too.
    SetBrushFillDescriptor(image ? Kernel::MakeCounted<Renderer::FillDescriptor>(*image) : nullptr);
}

Kernel::Counted<Geometry::PolyCurveDbl const> ImageNode::GetPresentationCurves() const
{
    auto const image = GetImage();
    return image ? Kernel::MakeCounted<Geometry::PolyCurveDbl>(Raster::ToBox(image->GetBounds())) : nullptr;
}
