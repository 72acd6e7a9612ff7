/*
 * Keeps a selection as a private clone of a one-channel mask, together with the tight box of its
 * nonzero values. SetMask is the one place that sets both, so the box always matches the mask; it
 * is not saved but found again on loading. The search goes tile by tile and skips tiles that
 * cannot enlarge the box.
 */
#include "platform/document/SelectionRasterNode.h"

#include "platform/kernel/Properties.h"
#include "platform/raster/PixelAccessor.h"

#include <cstring>

CORVANE_REGISTER(SelectionRasterNode, "@SRa"_tag);

namespace {

using Raster::PixelRect;

/// Within the part of one tile.
template <class Sample>
PixelRect FindSelectedIn(PixelRect const& area, Raster::ConstPixelAccessor& reader)
{
    auto const isSelected = [](Sample value) { return value != 0; };
    PixelRect found;
    for (int y = area.top; y < area.bottom; ++y) {
        // A row is searched from both ends. With 8 values of which only those at 2 and 5 are
        // nonzero, `before` is 2 and `after` is 2, so the row adds columns 2 up to but not
        // including 6.
        std::span const row(reader.MoveTo(area.left, y).Get<Sample>(0), area.Width());
        auto const before = static_cast<int>(std::find_if(row.begin(), row.end(), isSelected) - row.begin());
        if (before == area.Width())
            continue;
        auto const after = static_cast<int>(std::find_if(row.rbegin(), row.rend(), isSelected) - row.rbegin());
        found = Kernel::UniteAreas(found, {area.left + before, y, area.right - after, y + 1});
    }
    return found;
}

PixelRect FindSelected(Raster::DynamicBitmap const& mask)
{
    Raster::ConstPixelAccessorSession reader(mask);
    PixelRect found;
    auto const grid = mask.GetTileRange(mask.GetBounds());
    for (int row = 0; row < grid.bottom; ++row) {
        for (int column = 0; column < grid.right; ++column) {
            auto const area = Raster::Intersection(mask.GetTileRect(column, row), mask.GetBounds());
            auto const* const bytes = reader.MoveTo(area.left, area.top).planes[0];
            // A tile that lies inside the box found so far cannot enlarge it, and a tile of zeros
            // has nothing to add. The comparison covers the whole tile, even past the mask's
            // bounds; a nonzero byte there only costs a scan, because the scan reads `area` alone.
            if (Kernel::UniteAreas(found, area) == found ||
                !std::memcmp(bytes, Raster::GetZeroTile(), Raster::TileBytes))
                continue;
            VisitSampleType(mask.GetFormatInfo(), [&](auto sample) {
                found = Kernel::UniteAreas(found, FindSelectedIn<decltype(sample)>(area, reader));
            });
        }
    }
    return found;
}

} // namespace

SelectionRasterNode::SelectionRasterNode() : SelectionRasterNode(Raster::DynamicBitmap(0, 0, Raster::Format::A8)) {}

SelectionRasterNode::SelectionRasterNode(Raster::DynamicBitmap const& mask, Geometry::Transform const& maskToSpread)
{
    if (!mask.GetFormatInfo().IsAlphaOnly())
        throw Raster::FormatException("A selection's mask must have one channel");
    SetMask(mask);
    SetTransform(maskToSpread);
}

Kernel::Counted<SelectionRasterNode> SelectionRasterNode::CreateSelectAll(Kernel::RectT<double> const& spreadBox)
{
    Raster::DynamicBitmap onePixel(1, 1, Raster::Format::A8);
    *Raster::PixelAccessor(onePixel).MoveTo(0, 0).Get<std::uint8_t>(0) = Raster::FullValue<std::uint8_t>;
    // The transform stretches the single pixel over the box. For a box from 10 to 110 across, the
    // width is 100, so the pixel's left edge 0 lands on 10 and its right edge 1 on 110.
    auto selection = Kernel::MakeCounted<SelectionRasterNode>(
        onePixel, Geometry::Transform{spreadBox.Width(), 0, spreadBox.left, 0, spreadBox.Height(), spreadBox.top});
    selection->m_all = true;
    return selection;
}

void SelectionRasterNode::SetMask(Raster::DynamicBitmap const& mask)
{
    // The box is measured on the clone, so later changes to the caller's bitmap cannot make the
    // two disagree.
    m_mask = mask.Clone();
    m_selectedRect = FindSelected(*m_mask);
}

PixelRect SelectionRasterNode::GetSelectedSpreadBox() const
{
    PixelRect box = m_selectedRect;
    // An empty box skips the transform, so that selecting nothing stays empty on the spread as
    // well.
    if (!IsSelectNone())
        TransformRectOutward(box, GetTransform());
    return box;
}

Kernel::Counted<Node> SelectionRasterNode::CloneWithoutChildren() const
{
    return Kernel::MakeCounted<SelectionRasterNode>(*this);
}

void SelectionRasterNode::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Mask"_tag, m_mask);
    out.SaveType("SAll"_tag, m_all);
    Node::Save(out);
}

bool SelectionRasterNode::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    Kernel::Counted<Raster::DynamicBitmap const> mask;
    LoadObjectProperty(in, "Mask"_tag, mask);
    // Tested before SetMask, so a stream with no mask or one of several channels fails without
    // replacing the mask held now.
    if (!mask || !mask->GetFormatInfo().IsAlphaOnly())
        return false;
    SetMask(*mask);
    in.LoadType("SAll"_tag, m_all);
    return Node::Load(in, store, version);
}
