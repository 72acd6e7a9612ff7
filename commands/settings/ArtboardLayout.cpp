#include "commands/settings/ArtboardLayout.h"

#include <cmath>
#include <memory_resource>
#include <optional>
#include <queue>
#include <unordered_map>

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

/// Sorted, which what comes in order, as a look along a row finds it, already is.
template <class T>
void SortUnlessSorted(std::vector<T>& values)
{
    if (!std::ranges::is_sorted(values))
        std::ranges::sort(values);
}

bool IsProper(Box const& box)
{
    return Kernel::IsFinite(box) && box.right > box.left && box.bottom > box.top;
}

/// Which far edges of an artboard the resize may move, and whether it pushes those diagonally below it too.
enum Moves : unsigned char
{
    Stays = 0,
    Right = 1,
    Bottom = 2,
    Diagonal = 4,
};

/// An artboard whose box may change.
struct Mover
{
    ArtboardIndex::Key key;
    ArtboardResize plan;
    unsigned char moves = Stays;
    /// The moves whose pushes are passed on, by this artboard or by one whose rows hold all of its own: that one
    /// passes on its push along the rows, never the diagonal one.
    unsigned char passedOn = Stays;
};

bool HoldsRows(Box const& outer, Box const& inner)
{
    return outer.top <= inner.top && inner.bottom <= outer.bottom;
}

bool Overlap(double start, double end, double otherStart, double otherEnd)
{
    return start < otherEnd && otherStart < end;
}

/// The open stretches of a span that no box seen so far shares.
class Uncovered
{
public:
    Uncovered(double start, double end) : m_open{{start, end}} {}

    void Cover(double start, double end)
    {
        std::vector<std::pair<double, double>> left;
        for (auto const& [from, to] : m_open) {
            if (!Overlap(from, to, start, end)) {
                left.emplace_back(from, to);
                continue;
            }
            if (from < start)
                left.emplace_back(from, start);
            if (end < to)
                left.emplace_back(end, to);
        }
        m_open = std::move(left);
    }
    bool IsEmpty() const { return m_open.empty(); }

private:
    std::vector<std::pair<double, double>> m_open;
};

/// The movers that wait to pass their pushes on, the leftmost first, each with its left edge, which is compared without
/// reaching into the list. Those that come in order, as a look along a row finds them, wait in a run that needs no
/// sifting; the others in a heap.
class Pending
{
public:
    using Waiting = std::pair<double, std::size_t>;

    bool IsEmpty() const { return m_next == m_run.size() && m_heap.empty(); }

    void Push(Waiting waiting)
    {
        if (m_next == m_run.size() || !(waiting < m_run.back()))
            m_run.push_back(waiting);
        else
            m_heap.push(waiting);
    }

    /// The index of the first that waits, which waits no more.
    std::size_t Pop()
    {
        if (m_next < m_run.size() && (m_heap.empty() || m_run[m_next] < m_heap.top())) {
            auto const index = m_run[m_next++].second;
            if (m_next == m_run.size()) {
                m_run.clear();
                m_next = 0;
            }
            return index;
        }
        auto const index = m_heap.top().second;
        m_heap.pop();
        return index;
    }

private:
    std::vector<Waiting> m_run; ///< In order from m_next.
    std::size_t m_next = 0;
    std::priority_queue<Waiting, std::vector<Waiting>, std::greater<>> m_heap;
};

/// The artboards whose boxes may change: those resized, and those after a neighbour whose far edge may move. A
/// right edge moves the artboards to its right, a bottom edge those below; growth in both directions also those
/// diagonally below.
struct Movers
{
    std::vector<Mover> list;
    /// The look-up's entries side by side, each made without a call to the allocator and all let go at once.
    std::pmr::monotonic_buffer_resource memory;
    std::pmr::unordered_map<ArtboardIndex::Key, std::size_t> rank{&memory};

    bool Contains(ArtboardIndex::Key key) const { return rank.contains(key); }

    /// Unless `thorough`, a bottom edge pushes only the artboards below it down to those that cover its width, which
    /// push the rest themselves: as exact as looking at all below, if none of those that move overlaps another.
    Movers(ArtboardIndex const& index, std::vector<IndexedResize> const& resized, bool thorough)
    {
        // The leftmost first, so that a push along a row is passed on by the first that it reaches, whose rows hold
        // those of the rest, once for all of them.
        Pending pending;
        for (auto const& [key, plan] : resized) {
            auto const moves = static_cast<unsigned char>(
                (plan.newSize.width != plan.oldBox.Width() ? Right : Stays) |
                (plan.newSize.height != plan.oldBox.Height() ? Bottom : Stays) | (plan.grows ? Diagonal : Stays));
            if (moves != Stays && rank.try_emplace(key, list.size()).second) {
                list.push_back({key, plan, moves});
                pending.Push({plan.oldBox.left, list.size() - 1});
            }
        }
        while (!pending.IsEmpty()) {
            auto const i = pending.Pop();
            auto const pusher = list[i];
            auto const fresh = static_cast<unsigned char>(pusher.moves & ~pusher.passedOn);
            if (fresh == Stays)
                continue; // met again on its way out of the queue
            list[i].passedOn = pusher.moves;
            Box const& own = pusher.plan.oldBox;
            bool alongRows = false;
            auto const reach = [&](ArtboardIndex::Key key, Box const& box) {
                if (key == pusher.key)
                    return false;
                auto const bearing = GetBearing(pusher.plan, box);
                auto const added = static_cast<unsigned char>((bearing.left ? pusher.moves & Right : Stays) |
                                                              (bearing.upper ? pusher.moves & Bottom : Stays));
                if (added == Stays)
                    return false;
                auto const [found, isNew] = rank.try_emplace(key, list.size());
                if (isNew)
                    list.push_back({key, {box, {box.Width(), box.Height()}}});
                auto& mover = list[found->second];
                // What this push reaches along its rows holds all that the other's push would.
                if (alongRows && HoldsRows(own, box))
                    mover.passedOn |= Right;
                if ((mover.moves | added) != mover.moves) {
                    mover.moves |= added;
                    pending.Push({box.left, found->second});
                }
                return false;
            };
            if (fresh & Right) {
                alongRows = true;
                index.VisitRowsRightOf(own.top, own.bottom, own.right, reach);
                alongRows = false;
            }
            if (pusher.plan.grows || (thorough && (pusher.moves & Bottom))) {
                index.VisitBelow(own.bottom, reach);
            } else if (fresh & Bottom) {
                Uncovered width(own.left, own.right);
                index.VisitBelow(own.bottom, [&](ArtboardIndex::Key key, Box const& box) {
                    if (!Overlap(box.left, box.right, own.left, own.right))
                        return false;
                    reach(key, box);
                    width.Cover(box.left, box.right);
                    return width.IsEmpty();
                });
            }
        }
    }
};

/// The furthest old and new far edges of the boxes filed over stretches of an axis, for any stretch asked for: a
/// segment tree over the stretches between the edges that it is made with.
class Reach
{
public:
    using Far = std::pair<double, double>;

    explicit Reach(std::vector<double> edges) : m_edges(std::move(edges))
    {
        SortUnlessSorted(m_edges);
        m_edges.erase(std::unique(m_edges.begin(), m_edges.end()), m_edges.end());
        m_nodes.assign(4 * m_edges.size(), {None, None});
    }

    /// A box over the open stretch between two of the edges.
    void File(double start, double end, Far far) { File(1, 0, Count(), Find(start), Find(end), far); }
    Far Get(double start, double end) const { return Get(1, 0, Count(), Find(start), Find(end)); }

private:
    static constexpr Far None{std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};

    static Far Further(Far a, Far b) { return {std::max(a.first, b.first), std::max(a.second, b.second)}; }
    std::size_t Count() const { return m_edges.size() - 1; }
    std::size_t Find(double edge) const
    {
        return static_cast<std::size_t>(std::ranges::lower_bound(m_edges, edge) - m_edges.begin());
    }

    void File(std::size_t node, std::size_t from, std::size_t to, std::size_t start, std::size_t end, Far far)
    {
        if (end <= from || to <= start)
            return;
        m_nodes[node].touch = Further(m_nodes[node].touch, far);
        if (start <= from && to <= end) {
            m_nodes[node].cover = Further(m_nodes[node].cover, far);
            return;
        }
        auto const middle = from + (to - from) / 2;
        File(2 * node, from, middle, start, end, far);
        File(2 * node + 1, middle, to, start, end, far);
    }
    Far Get(std::size_t node, std::size_t from, std::size_t to, std::size_t start, std::size_t end) const
    {
        if (end <= from || to <= start)
            return None;
        if (start <= from && to <= end)
            return m_nodes[node].touch;
        auto const middle = from + (to - from) / 2;
        return Further(m_nodes[node].cover,
                       Further(Get(2 * node, from, middle, start, end), Get(2 * node + 1, middle, to, start, end)));
    }

    /// Both halves of a node side by side, as a look reads them.
    struct Node
    {
        Far cover; ///< Of the boxes over all of the node's stretches.
        Far touch; ///< Of the boxes over any of them.
    };

    std::vector<double> m_edges;
    std::vector<Node> m_nodes;
};

/// The movers in order of their near edges along one axis, each given the furthest old and new far edges of the movers
/// that end before it and share some of its stretch across, from a segment tree of them filed as the sweep passes
/// their far edges. Each is placed before the sweep passes it.
class Sweep
{
public:
    struct Axis
    {
        double Box::*nearEdge;
        double Box::*farEdge;
        double Box::*acrossStart;
        double Box::*acrossEnd;
    };

    Sweep(std::vector<Mover> const& moved, std::vector<Box> const& placed, Axis axis)
        : m_moved(moved), m_placed(placed), m_axis(axis), m_reach(AcrossEdges(moved, axis))
    {
        m_byFarEdge = OrderBy(moved, axis.farEdge);
        m_order = OrderBy(moved, axis.nearEdge);
        m_passed = m_byFarEdge.begin();
    }

    std::vector<std::size_t> const& GetOrder() const { return m_order; }

    /// For the mover that comes next in the order.
    Reach::Far GetBefore(std::size_t m)
    {
        Box const& own = Of(m);
        for (; m_passed != m_byFarEdge.end() && Of(*m_passed).*m_axis.farEdge <= own.*m_axis.nearEdge; ++m_passed) {
            Box const& box = Of(*m_passed);
            m_reach.File(box.*m_axis.acrossStart, box.*m_axis.acrossEnd,
                         {box.*m_axis.farEdge, m_placed[*m_passed].*m_axis.farEdge});
        }
        return m_reach.Get(own.*m_axis.acrossStart, own.*m_axis.acrossEnd);
    }

private:
    /// The movers by one edge, sorted beside their edges rather than reaching into the list for each comparison; those
    /// of one edge in any order.
    static std::vector<std::size_t> OrderBy(std::vector<Mover> const& moved, double Box::*edge)
    {
        std::vector<std::pair<double, std::size_t>> edges;
        edges.reserve(moved.size());
        for (std::size_t m = 0; m < moved.size(); ++m)
            edges.emplace_back(moved[m].plan.oldBox.*edge, m);
        SortUnlessSorted(edges);
        std::vector<std::size_t> order;
        order.reserve(edges.size());
        for (auto const& [at, m] : edges)
            order.push_back(m);
        return order;
    }

    static std::vector<double> AcrossEdges(std::vector<Mover> const& moved, Axis axis)
    {
        std::vector<double> edges;
        for (auto const& mover : moved) {
            edges.push_back(mover.plan.oldBox.*axis.acrossStart);
            edges.push_back(mover.plan.oldBox.*axis.acrossEnd);
        }
        return edges;
    }
    Box const& Of(std::size_t m) const { return m_moved[m].plan.oldBox; }

    std::vector<Mover> const& m_moved;
    std::vector<Box> const& m_placed;
    Axis m_axis;
    Reach m_reach;
    std::vector<std::size_t> m_order;
    std::vector<std::size_t> m_byFarEdge;
    std::vector<std::size_t>::const_iterator m_passed;
};

/// The movers laid out one axis at a time, each after those before it on that axis: across from left to right, with
/// the movers to its left in its rows and the nearest of the others, and down from top to bottom, with the movers above
/// it and the nearest of the others, looked for above it until one is found or movers cover its width. Those hide the
/// rest, which lie above them and end no lower than they place their bottoms, so long as no mover overlaps another
/// artboard or lies above or left of the corner. Nothing otherwise.
std::optional<MovedArtboards> LayOutByAxes(ArtboardIndex const& index, Movers const& movers)
{
    auto const& moved = movers.list;
    std::vector<std::size_t> growers;
    for (std::size_t m = 0; m < moved.size(); ++m) {
        if (moved[m].plan.oldBox.left < 0 || moved[m].plan.oldBox.top < 0)
            return std::nullopt;
        if (moved[m].plan.grows)
            growers.push_back(m);
    }
    std::vector<Box> placed(moved.size());
    // A grower pushes those wholly below and to its right too, which no look along a row or column finds.
    auto const addGrowers = [&](Box const& own, Edge& edge, double Box::*farEdge) {
        for (auto const g : growers) {
            Box const& box = moved[g].plan.oldBox;
            if (box.right <= own.left && box.bottom <= own.top)
                edge.Add(box.*farEdge, placed[g].*farEdge);
        }
    };

    // Across: the movers to the left in its rows, and the nearest of the others, looked for from right to left in each
    // row until no artboard further left can reach as far as those found.
    Sweep across(moved, placed, {&Box::left, &Box::right, &Box::top, &Box::bottom});
    for (auto const m : across.GetOrder()) {
        auto const& [key, plan, moves, passedOn] = moved[m];
        Box const& own = plan.oldBox;
        Edge x{0};
        auto const [right, newRight] = across.GetBefore(m);
        x.Add(right, newRight);
        // An artboard that stays ends where it did; one that ends no further right than both of those changes nothing.
        double enough = std::min(right, newRight);
        // A lambda may not capture a structured binding in every compiler that builds this.
        ArtboardIndex::Key const self = key;
        bool overlaps = false;
        index.VisitRowsLeftOf(own.top, own.bottom, own.right, [&](ArtboardIndex::Key other, Box const& box) {
            if (overlaps)
                return true;
            if (other == self)
                return false;
            if (box.right > own.left) {
                overlaps = true;
                return true;
            }
            if (!movers.Contains(other)) {
                x.Add(box.right, box.right);
                enough = std::max(enough, box.right);
            }
            return !index.MayReachPast(box.left, enough);
        });
        if (overlaps)
            return std::nullopt;
        addGrowers(own, x, &Box::right);
        placed[m].left = x.Place(own.left);
        placed[m].right = placed[m].left + plan.newSize.width;
    }

    Sweep down(moved, placed, {&Box::top, &Box::bottom, &Box::left, &Box::right});
    for (auto const m : down.GetOrder()) {
        auto const& [key, plan, moves, passedOn] = moved[m];
        Box const& own = plan.oldBox;
        Edge y{0};
        auto const [bottom, newBottom] = down.GetBefore(m);
        y.Add(bottom, newBottom);
        Uncovered width(own.left, own.right);
        index.VisitAbove(own.top, [&](ArtboardIndex::Key other, Box const& box) {
            if (!Overlap(box.left, box.right, own.left, own.right))
                return false;
            if (!movers.Contains(other)) {
                y.Add(box.bottom, box.bottom);
                return true;
            }
            width.Cover(box.left, box.right);
            return width.IsEmpty();
        });
        addGrowers(own, y, &Box::bottom);
        placed[m].top = y.Place(own.top);
        placed[m].bottom = placed[m].top + plan.newSize.height;
    }

    MovedArtboards boxes;
    boxes.reserve(moved.size());
    for (std::size_t m = 0; m < moved.size(); ++m)
        boxes.push_back({moved[m].key, moved[m].plan.oldBox, placed[m]});
    return boxes;
}

} // namespace

std::optional<MovedArtboards> LayOutMovedArtboards(ArtboardIndex const& index,
                                                   std::vector<IndexedResize> const& resized)
{
    if (auto boxes = LayOutMovedArtboardsByAxes(index, resized))
        return boxes;
    return LayOutMovedArtboardsPairwise(index, resized);
}

std::optional<MovedArtboards> LayOutMovedArtboardsByAxes(ArtboardIndex const& index,
                                                         std::vector<IndexedResize> const& resized)
{
    return LayOutByAxes(index, Movers(index, resized, false));
}

std::optional<MovedArtboards> LayOutMovedArtboardsPairwise(ArtboardIndex const& index,
                                                           std::vector<IndexedResize> const& resized)
{
    Movers const movers(index, resized, true);
    auto const& moved = movers.list;

    // Against the artboards that stay, which keep their boxes, only the nearest bears on an edge; the moved
    // neighbours are counted to wait for.
    std::vector<std::pair<Edge, Edge>> edges;
    std::vector<std::size_t> waitsFor(moved.size());
    std::vector<std::vector<std::size_t>> followers(moved.size());
    for (std::size_t m = 0; m < moved.size(); ++m) {
        Box const& own = moved[m].plan.oldBox;
        Edge x{0};
        Edge y{0};
        for (std::size_t j = 0; j < moved.size(); ++j) {
            auto const bearing = j == m ? Bearing{} : GetBearing(moved[j].plan, own);
            if (!bearing.left && !bearing.upper)
                continue;
            Box const& box = moved[j].plan.oldBox;
            ++waitsFor[m];
            followers[j].push_back(m);
            x.limit = bearing.left ? std::max(x.limit, box.right) : x.limit;
            y.limit = bearing.upper ? std::max(y.limit, box.bottom) : y.limit;
        }
        index.VisitRows(own.top, own.bottom, [&](ArtboardIndex::Key key, Box const& box) {
            if (box.right <= own.left && !movers.Contains(key))
                x.Add(box.right, box.right);
            return false;
        });
        index.VisitAbove(own.top, [&](ArtboardIndex::Key key, Box const& box) {
            if (movers.Contains(key) || !Overlap(box.left, box.right, own.left, own.right))
                return false;
            y.Add(box.bottom, box.bottom);
            return true;
        });
        edges.emplace_back(x, y);
    }

    MovedArtboards boxes;
    boxes.reserve(moved.size());
    std::vector<Box> placed(moved.size());
    std::vector<std::size_t> ready;
    for (std::size_t m = 0; m < moved.size(); ++m) {
        if (waitsFor[m] == 0)
            ready.push_back(m);
    }
    for (std::size_t count = 0; count < moved.size(); ++count) {
        if (ready.empty())
            return std::nullopt; // a ring, which only the order of the whole layout settles
        auto const m = ready.back();
        ready.pop_back();
        placed[m] = Place(moved[m].plan, edges[m].first, edges[m].second);
        boxes.push_back({moved[m].key, moved[m].plan.oldBox, placed[m]});
        for (auto const f : followers[m]) {
            auto const bearing = GetBearing(moved[m].plan, moved[f].plan.oldBox);
            if (bearing.left)
                edges[f].first.newLimit = std::max(edges[f].first.newLimit, placed[m].right);
            if (bearing.upper)
                edges[f].second.newLimit = std::max(edges[f].second.newLimit, placed[m].bottom);
            if (--waitsFor[f] == 0)
                ready.push_back(f);
        }
    }
    return boxes;
}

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

std::optional<std::vector<Box>> LayOutMovedArtboardsOf(std::vector<ArtboardResize> const& artboards,
                                                       MovedLayout const& layout)
{
    ArtboardIndex index;
    std::vector<IndexedResize> resized;
    for (auto const& artboard : artboards) {
        index.Set(&artboard, artboard.oldBox);
        if (artboard.newSize.width != artboard.oldBox.Width() || artboard.newSize.height != artboard.oldBox.Height() ||
            artboard.grows)
            resized.push_back({&artboard, artboard});
    }
    auto const moved = layout(index, resized);
    if (!moved)
        return std::nullopt;
    std::vector<Box> boxes;
    boxes.reserve(artboards.size());
    for (auto const& artboard : artboards)
        boxes.push_back(artboard.oldBox);
    for (auto const& [key, oldBox, box] : *moved)
        boxes[static_cast<std::size_t>(static_cast<ArtboardResize const*>(key) - artboards.data())] = box;
    return boxes;
}

std::vector<Box> LayOutArtboards(std::vector<ArtboardResize> const& artboards, Kernel::PointT<double> spreadCorner)
{
    // Elsewhere every artboard can move, and boxes of no area can stand in a ring of neighbours.
    if (spreadCorner == Kernel::PointT<double>{0, 0} &&
        std::ranges::all_of(artboards, [](ArtboardResize const& each) { return IsProper(each.oldBox); })) {
        if (auto boxes = LayOutMovedArtboardsOf(artboards, LayOutMovedArtboards))
            return std::move(*boxes);
    }
    return LayOutEveryArtboard(artboards, spreadCorner);
}

} // namespace Commands
