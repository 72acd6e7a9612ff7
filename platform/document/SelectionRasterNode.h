#pragma once

#include "platform/document/Node.h"
#include "platform/raster/DynamicBitmap.h"

/// A selection of pixels: a one-channel mask, which its transform places on the spread. It stays outside the tree, and
/// its mask never changes.
class CORVANE_API SelectionRasterNode : public Node
{
    CORVANE_SERIALISABLE(SelectionRasterNode)

    /// Selects nothing.
    SelectionRasterNode();
    /// Takes a clone of the mask. Throws Raster::FormatException unless it has one channel.
    explicit SelectionRasterNode(Raster::DynamicBitmap const& mask, Geometry::Transform const& maskToSpread = {});
    static Kernel::Counted<SelectionRasterNode> CreateSelectAll(Kernel::RectT<double> const& spreadBox);

    /// A mask that is zero everywhere selects nothing.
    bool IsSelectNone() const { return m_selectedRect.IsEmpty(); }
    /// Only CreateSelectAll selects all: a mask that is full everywhere still ends at its edges.
    bool IsSelectAllOrNone() const { return m_all || IsSelectNone(); }

    Kernel::Counted<Raster::DynamicBitmap const> const& GetBitmap() const { return m_mask; }
    /// The tight box of the values that are not zero, in the mask's pixels and on the spread.
    Raster::PixelRect const& GetSelectedRasterBox() const { return m_selectedRect; }
    Raster::PixelRect GetSelectedSpreadBox() const;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

protected:
    Kernel::Counted<Node> CloneWithoutChildren() const override;
    bool CanBeChildOf(Node const&) const override { return false; }

private:
    void SetMask(Raster::DynamicBitmap const& mask);

    Kernel::Counted<Raster::DynamicBitmap const> m_mask;
    Raster::PixelRect m_selectedRect;
    bool m_all = false;
};
