#pragma once

#include "platform/document/artboards/ArtboardIndex.h"
#include "platform/kernel/Export.h"
#include "platform/kernel/Rect.h"

#include <functional>
#include <optional>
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

/// One artboard that a step resizes, by its key in the index of the spread's artboards.
struct IndexedResize
{
    ArtboardIndex::Key key;
    ArtboardResize plan;
};

/// An artboard that the resizes may move, with its box before them and after.
struct MovedArtboard
{
    ArtboardIndex::Key key;
    Kernel::RectT<double> oldBox;
    Kernel::RectT<double> newBox;
};
using MovedArtboards = std::vector<MovedArtboard>;

/// The new boxes of the artboards that the resizes may move, those resized among them, in no particular order, asking
/// the index only for the neighbours that bear on each; the others keep their boxes. For a spread whose corner is
/// (0, 0) and whose index counts no box without area. Nothing when the moved artboards form a ring of neighbours,
/// which only the whole layout settles. Linear in the artboards that move, times those in a row beside each, unless
/// one that moves overlaps another: then as the pairwise layout.
CORVANE_API std::optional<MovedArtboards> LayOutMovedArtboards(ArtboardIndex const& index,
                                                               std::vector<IndexedResize> const& resized);

/// The same boxes, laid out one axis at a time. Nothing when an artboard that moves overlaps another or lies above
/// or left of (0, 0).
CORVANE_API std::optional<MovedArtboards> LayOutMovedArtboardsByAxes(ArtboardIndex const& index,
                                                                     std::vector<IndexedResize> const& resized);

/// The same boxes, the moved artboards compared with each other: quadratic in them, whatever their boxes.
CORVANE_API std::optional<MovedArtboards> LayOutMovedArtboardsPairwise(ArtboardIndex const& index,
                                                                       std::vector<IndexedResize> const& resized);

using MovedLayout =
    std::function<std::optional<MovedArtboards>(ArtboardIndex const& index, std::vector<IndexedResize> const& resized)>;

/// The boxes of all the artboards, as such a layout of those that move gives them, in the order of the artboards.
CORVANE_API std::optional<std::vector<Kernel::RectT<double>>>
LayOutMovedArtboardsOf(std::vector<ArtboardResize> const& artboards, MovedLayout const& layout);

/// The new boxes, which keep each artboard's gaps to its left and upper neighbours. The gaps to the spread's corner
/// are kept from (0, 0), wherever that corner lies. When that corner is (0, 0) and every box has a finite, positive
/// width and height, only the artboards that a resize can move are laid out, each against every other; the rest keep
/// their boxes as they are.
CORVANE_API std::vector<Kernel::RectT<double>> LayOutArtboards(std::vector<ArtboardResize> const& artboards,
                                                               Kernel::PointT<double> spreadCorner);

/// The same, every artboard laid out after its neighbours, as far as they allow an order.
CORVANE_API std::vector<Kernel::RectT<double>> LayOutEveryArtboard(std::vector<ArtboardResize> const& artboards,
                                                                   Kernel::PointT<double> spreadCorner);

} // namespace Commands
