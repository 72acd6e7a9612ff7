#pragma once

#include "platform/document/CurvesNode.h"
#include "platform/raster/DynamicBitmap.h"

/// A placed image, whose pixels effects leave alone.
class CORVANE_API ImageResourceInterface : public virtual Kernel::Countable
{
public:
    /// May be null.
    virtual Kernel::Counted<Raster::DynamicBitmap const> GetImage() const = 0;
};

/// A rectangle that is as large as its image, each pixel one unit of base space. The image is its brush fill, so
/// shapes that take over its style go on showing it.
class CORVANE_API ImageNode : public CurvesNode, public ImageResourceInterface
{
    CORVANE_SERIALISABLE(ImageNode)

    explicit ImageNode(Kernel::Counted<Raster::DynamicBitmap const> const& image = {}) { SetImage(image); }

    Kernel::Counted<Raster::DynamicBitmap const> GetImage() const override;
    /// Keeps a clone.
    void SetImage(Kernel::Counted<Raster::DynamicBitmap const> const& image);

    Kernel::Counted<Geometry::PolyCurveDbl const> GetPresentationCurves() const override;

protected:
    Kernel::Counted<Node> CloneWithoutChildren() const override { return Kernel::MakeCounted<ImageNode>(*this); }
};
