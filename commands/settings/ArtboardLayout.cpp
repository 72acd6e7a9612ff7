#include "commands/settings/ArtboardLayout.h"

#include <optional>

namespace Commands {
namespace {

using Box = Kernel::RectT<double>;
using NewBoxes = std::vector<std::optional<Box>>;

/// The artboards that come before one along an axis.
struct Neighbours
{
    double limit; ///< The furthest of their far edges, or the spread's edge.
    std::vector<std::size_t> indices;

    void Add(std::size_t index, double farEdge)
    {
        limit = std::max(limit, farEdge);
        indices.push_back(index);
    }

    double GetNewLimit(NewBoxes const& boxes, double Box::*farEdge) const
    {
        double edge = 0;
        for (auto const index : indices) {
            if (boxes[index])
                edge = std::max(edge, (*boxes[index]).*farEdge);
        }
        return edge;
    }
};

struct Surroundings
{
    Neighbours left;
    Neighbours upper;
};

Surroundings FindSurroundings(std::vector<ArtboardResize> const& artboards, std::size_t index,
                              Kernel::PointT<double> corner)
{
    Surroundings found{{corner.x}, {corner.y}};
    Box const& own = artboards[index].oldBox;
    for (std::size_t i = 0; i < artboards.size(); ++i) {
        if (i == index)
            continue;
        Box const& other = artboards[i].oldBox;
        bool const isLeft = other.right <= own.left;
        bool const isAbove = other.bottom <= own.top;
        bool const pushesDiagonally = artboards[i].grows && isLeft && isAbove;
        if (pushesDiagonally || (isLeft && other.top < own.bottom && own.top < other.bottom))
            found.left.Add(i, other.right);
        if (pushesDiagonally || (isAbove && other.left < own.right && own.left < other.right))
            found.upper.Add(i, other.bottom);
    }
    return found;
}

/// Every artboard after its neighbours, as far as they allow an order.
std::vector<std::size_t> OrderByNeighbours(std::vector<Surroundings> const& surroundings)
{
    constexpr auto taken = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> waitsFor(surroundings.size());
    std::vector<std::vector<std::size_t>> followers(surroundings.size());
    for (std::size_t i = 0; i < surroundings.size(); ++i) {
        for (auto const* const neighbours : {&surroundings[i].left, &surroundings[i].upper}) {
            waitsFor[i] += neighbours->indices.size();
            for (auto const neighbour : neighbours->indices)
                followers[neighbour].push_back(i);
        }
    }

    std::vector<std::size_t> order;
    while (order.size() < surroundings.size()) {
        auto const next = static_cast<std::size_t>(std::ranges::min_element(waitsFor) - waitsFor.begin());
        order.push_back(next);
        waitsFor[next] = taken;
        for (auto const follower : followers[next]) {
            if (waitsFor[follower] != taken)
                --waitsFor[follower];
        }
    }
    return order;
}

} // namespace

std::vector<Box> LayOutArtboards(std::vector<ArtboardResize> const& artboards, Kernel::PointT<double> spreadCorner)
{
    std::vector<Surroundings> surroundings;
    for (std::size_t i = 0; i < artboards.size(); ++i)
        surroundings.push_back(FindSurroundings(artboards, i, spreadCorner));

    NewBoxes placed(artboards.size());
    for (auto const i : OrderByNeighbours(surroundings)) {
        auto const& [left, upper] = surroundings[i];
        double const x = left.GetNewLimit(placed, &Box::right) + (artboards[i].oldBox.left - left.limit);
        double const y = upper.GetNewLimit(placed, &Box::bottom) + (artboards[i].oldBox.top - upper.limit);
        placed[i] = Box{x, y, x + artboards[i].newSize.width, y + artboards[i].newSize.height};
    }

    std::vector<Box> boxes;
    for (auto const& box : placed)
        boxes.push_back(*box);
    return boxes;
}

} // namespace Commands
