#pragma once

#include "platform/kernel/Export.h"
#include "platform/kernel/Rect.h"

#include <vector>

namespace Commands {

/// One artboard of a spread on which some are resized, in spread space.
struct ArtboardResize
{
    Kernel::RectT<double> oldBox;
    Kernel::SizeT<double> newSize;
    /// In both directions, so that it also pushes the artboards that lie diagonally below it.
    bool grows = false;
};

/// The new boxes, which keep each artboard's gaps to its left and upper neighbours. The gaps to the spread's corner
/// are kept from (0, 0), wherever that corner lies.
CORVANE_API std::vector<Kernel::RectT<double>> LayOutArtboards(std::vector<ArtboardResize> const& artboards,
                                                               Kernel::PointT<double> spreadCorner);

} // namespace Commands
