#pragma once

#include "platform/document/Node.h"
#include "platform/raster/DynamicBitmap.h"

/// Pixels that effects can rewrite. The domain of the two transforms is the spread.
class CORVANE_API MutableRasterInterface : public virtual Kernel::Countable
{
public:
    /// Never null.
    virtual Kernel::Counted<Raster::DynamicBitmap const> GetBitmap() const = 0;
    virtual Kernel::Counted<Raster::DynamicBitmap> GetMutableBitmap() = 0;
    /// The node whose base space is that of the pixels.
    virtual Node const& GetRasterNode() const = 0;

    Raster::PixelRect GetRasterBoundingBox() const { return GetBitmap()->GetBounds(); }
    Geometry::Transform GetRasterToDomainTransform() const { return GetRasterNode().GetBaseToSpreadTransform(); }
    Geometry::Transform GetDomainToRasterTransform() const { return GetRasterNode().GetSpreadToBaseTransform(); }
};

/// A layer of pixels, each one unit of its base space.
class CORVANE_API RasterNode : public Node, public MutableRasterInterface
{
    CORVANE_SERIALISABLE(RasterNode)

    explicit RasterNode(Kernel::Counted<Raster::DynamicBitmap> bitmap = {}) { SetBitmap(std::move(bitmap)); }
    /// The copy has a bitmap of its own.
    RasterNode(RasterNode const& other);

    Kernel::Counted<Raster::DynamicBitmap const> GetBitmap() const override { return m_bitmap; }
    Kernel::Counted<Raster::DynamicBitmap> GetMutableBitmap() override { return m_bitmap; }
    /// Takes the bitmap itself, not a clone. An empty handle stands for a bitmap without pixels.
    void SetBitmap(Kernel::Counted<Raster::DynamicBitmap> bitmap);
    Node const& GetRasterNode() const override { return *this; }

    Kernel::RectT<double> GetBaseBox() const override { return Raster::ToBox(GetRasterBoundingBox()); }
    bool HasOwnBaseBox() const override { return true; }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    Kernel::Counted<Node> CloneWithoutChildren() const override { return Kernel::MakeCounted<RasterNode>(*this); }
    void RenderContent(Renderer::BitmapRenderTarget& target, NodeRenderOptions const& options) const override;

private:
    Kernel::Counted<Raster::DynamicBitmap> m_bitmap;
};
