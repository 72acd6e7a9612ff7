#include "commands/settings/ArtboardLayout.h"

#include <cmath>
#include <optional>

namespace Commands {
namespace {

using Box = Kernel::RectT<double>;
using NewBoxes = std::vector<std::optional<Box>>;

/// How one artboard bears on another: as a neighbour to its left, above it, or both.
struct Bearing
{
    bool left = false;
    bool upper = false;
};

Bearing GetBearing(ArtboardResize const& other, Box const& own)
{
    Box const& box = other.oldBox;
    bool const isLeft = box.right <= own.left;
    bool const isAbove = box.bottom <= own.top;
    bool const pushesDiagonally = other.grows && isLeft && isAbove;
    return {pushesDiagonally || (isLeft && box.top < own.bottom && own.top < box.bottom),
            pushesDiagonally || (isAbove && box.left < own.right && own.left < box.right)};
}

/// The new place of an edge: the gap to the furthest far edge of the neighbours before it, or to the spread's edge,
/// kept from the furthest of their new far edges, or from 0.
struct Edge
{
    double limit;
    double newLimit = 0;

    void Add(double farEdge, double newFarEdge)
    {
        limit = std::max(limit, farEdge);
        newLimit = std::max(newLimit, newFarEdge);
    }
    double Place(double edge) const { return newLimit + (edge - limit); }
};

Box Place(ArtboardResize const& artboard, Edge const& x, Edge const& y)
{
    double const left = x.Place(artboard.oldBox.left);
    double const top = y.Place(artboard.oldBox.top);
    return {left, top, left + artboard.newSize.width, top + artboard.newSize.height};
}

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
    for (std::size_t i = 0; i < artboards.size(); ++i) {
        if (i == index)
            continue;
        auto const bearing = GetBearing(artboards[i], artboards[index].oldBox);
        if (bearing.left)
            found.left.Add(i, artboards[i].oldBox.right);
        if (bearing.upper)
            found.upper.Add(i, artboards[i].oldBox.bottom);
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

bool IsProper(Box const& box)
{
    return Kernel::IsFinite(box) && box.right > box.left && box.bottom > box.top;
}

/// Which far edges of an artboard the resize may move.
enum Moves : unsigned char
{
    Stays = 0,
    Right = 1,
    Bottom = 2,
};

/// The artboards whose boxes may change: those resized, and those after a neighbour whose far edge may move. A
/// right edge moves the artboards to its right, a bottom edge those below.
std::vector<unsigned char> FindMoves(std::vector<ArtboardResize> const& artboards)
{
    std::vector<unsigned char> moves(artboards.size(), Stays);
    std::vector<std::size_t> pending;
    for (std::size_t i = 0; i < artboards.size(); ++i) {
        auto const& [oldBox, newSize, grows] = artboards[i];
        moves[i] = static_cast<unsigned char>((newSize.width != oldBox.Width() ? Right : Stays) |
                                              (newSize.height != oldBox.Height() ? Bottom : Stays));
        if (moves[i] != Stays || grows)
            pending.push_back(i);
    }
    while (!pending.empty()) {
        auto const i = pending.back();
        pending.pop_back();
        for (std::size_t j = 0; j < artboards.size(); ++j) {
            if (j == i)
                continue;
            auto const bearing = GetBearing(artboards[i], artboards[j].oldBox);
            auto const reached = static_cast<unsigned char>(moves[j] | (bearing.left ? moves[i] & Right : Stays) |
                                                            (bearing.upper ? moves[i] & Bottom : Stays));
            if (reached != moves[j]) {
                moves[j] = reached;
                pending.push_back(j);
            }
        }
    }
    return moves;
}

/// Lays out the artboards that may move, each after those of them that are its neighbours; nothing when these form
/// a ring, which only the order of the whole layout settles.
std::optional<std::vector<Box>> LayOutMoved(std::vector<ArtboardResize> const& artboards)
{
    auto const moves = FindMoves(artboards);
    std::vector<std::size_t> moved;
    std::vector<std::size_t> rank(artboards.size(), artboards.size());
    for (std::size_t i = 0; i < artboards.size(); ++i) {
        if (moves[i] != Stays || artboards[i].grows) {
            rank[i] = moved.size();
            moved.push_back(i);
        }
    }

    // Against the artboards that stay, which keep their boxes; the moved neighbours are counted to wait for.
    std::vector<std::pair<Edge, Edge>> edges;
    std::vector<std::size_t> waitsFor(moved.size());
    std::vector<std::vector<std::size_t>> followers(moved.size());
    for (std::size_t m = 0; m < moved.size(); ++m) {
        Box const& own = artboards[moved[m]].oldBox;
        Edge x{0};
        Edge y{0};
        for (std::size_t j = 0; j < artboards.size(); ++j) {
            if (j == moved[m])
                continue;
            auto const bearing = GetBearing(artboards[j], own);
            if (!bearing.left && !bearing.upper)
                continue;
            Box const& box = artboards[j].oldBox;
            if (rank[j] < moved.size()) {
                ++waitsFor[m];
                followers[rank[j]].push_back(m);
                x.limit = bearing.left ? std::max(x.limit, box.right) : x.limit;
                y.limit = bearing.upper ? std::max(y.limit, box.bottom) : y.limit;
                continue;
            }
            if (bearing.left)
                x.Add(box.right, box.right);
            if (bearing.upper)
                y.Add(box.bottom, box.bottom);
        }
        edges.emplace_back(x, y);
    }

    std::vector<Box> boxes;
    boxes.reserve(artboards.size());
    for (auto const& artboard : artboards)
        boxes.push_back(artboard.oldBox);
    std::vector<std::size_t> ready;
    for (std::size_t m = 0; m < moved.size(); ++m) {
        if (waitsFor[m] == 0)
            ready.push_back(m);
    }
    for (std::size_t placed = 0; placed < moved.size(); ++placed) {
        if (ready.empty())
            return std::nullopt;
        auto const m = ready.back();
        ready.pop_back();
        auto const i = moved[m];
        boxes[i] = Place(artboards[i], edges[m].first, edges[m].second);
        for (auto const f : followers[m]) {
            auto const bearing = GetBearing(artboards[i], artboards[moved[f]].oldBox);
            if (bearing.left)
                edges[f].first.newLimit = std::max(edges[f].first.newLimit, boxes[i].right);
            if (bearing.upper)
                edges[f].second.newLimit = std::max(edges[f].second.newLimit, boxes[i].bottom);
            if (--waitsFor[f] == 0)
                ready.push_back(f);
        }
    }
    return boxes;
}

} // namespace

std::vector<Box> LayOutEveryArtboard(std::vector<ArtboardResize> const& artboards, Kernel::PointT<double> spreadCorner)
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

std::vector<Box> LayOutArtboards(std::vector<ArtboardResize> const& artboards, Kernel::PointT<double> spreadCorner)
{
    // Elsewhere every artboard can move, and boxes of no area can stand in a ring of neighbours.
    if (spreadCorner == Kernel::PointT<double>{0, 0} &&
        std::ranges::all_of(artboards, [](ArtboardResize const& each) { return IsProper(each.oldBox); })) {
        if (auto boxes = LayOutMoved(artboards))
            return std::move(*boxes);
    }
    return LayOutEveryArtboard(artboards, spreadCorner);
}

} // namespace Commands
