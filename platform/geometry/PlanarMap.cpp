#include "platform/geometry/PlanarMap.h"

#define GEOS_USE_ONLY_R_API
#include <geos_c.h>

#include <array>
#include <cmath>
#include <map>
#include <new>
#include <string_view>

namespace Geometry {
namespace {

constexpr double GridSize = 1;
/// Rounding takes an edge less far than this from its polyline.
constexpr double SnapDistance = 1.5;
constexpr double SliverWidth = 4;

/// The fractions of the work that are done after each stage.
constexpr float Noded = 0.5F;
constexpr float Traced = 0.7F;

struct Stopped
{};

/// Whether GEOS, which catches every exception at its C API, last caught one for want of memory on this thread.
thread_local bool outOfMemory = false;

void NoteError(char const* message, void*)
{
    outOfMemory = std::string_view(message).find("bad_alloc") != std::string_view::npos;
}

/// For the calls that report no error of their own: a want of memory that GEOS caught is the caller's failure.
void ThrowIfOutOfMemory()
{
    if (std::exchange(outOfMemory, false))
        throw std::bad_alloc();
}

/// GEOS reports an error with a null pointer or zero. One for want of memory is a failure of the caller's, not a shape
/// that has no map.
template <class T>
T Check(T result)
{
    if (result)
        return result;
    ThrowIfOutOfMemory();
    throw Stopped();
}

template <class T>
using Owned = std::unique_ptr<T, std::function<void(T*)>>;

/// The calls into GEOS, with a context of their own. They throw Stopped.
class Geos
{
public:
    using Shape = GEOSGeometry const*;

    operator GEOSContextHandle_t() const { return m_context.get(); }

    template <class T>
    Owned<T> Own(T* object, void (*destroy)(GEOSContextHandle_t, T*)) const
    {
        return {Check(object), [this, destroy](T* owned) { destroy(*this, owned); }};
    }
    Owned<GEOSGeometry> Own(GEOSGeometry* shape) const { return Own(shape, GEOSGeom_destroy_r); }

    Owned<GEOSGeometry> MakeLine(Polyline const& points) const
    {
        auto* const sequence = GEOSCoordSeq_copyFromBuffer_r(*this, &points.front().x, points.size(), false, false);
        return Own(GEOSGeom_createLineString_r(*this, Check(sequence)));
    }

    Owned<GEOSGeometry> MakeLines(std::vector<Polyline> const& lines) const
    {
        std::vector<Owned<GEOSGeometry>> owned;
        for (auto const& line : lines)
            owned.push_back(MakeLine(line));
        std::vector<GEOSGeometry*> parts(owned.size());
        std::ranges::transform(owned, parts.begin(), [](auto& part) { return part.release(); });
        return Own(GEOSGeom_createCollection_r(*this, GEOS_MULTILINESTRING, parts.data(), parts.size()));
    }

    /// The parts that are not empty.
    std::vector<Shape> GetParts(Shape collection) const
    {
        std::vector<Shape> parts;
        for (int i = 0, count = GEOSGetNumGeometries_r(*this, collection); i < count; ++i) {
            if (Shape const part = Check(GEOSGetGeometryN_r(*this, collection, i)); !GEOSisEmpty_r(*this, part))
                parts.push_back(part);
        }
        return parts;
    }

    Polyline GetPoints(Shape shape) const
    {
        auto const* const sequence = Check(GEOSGeom_getCoordSeq_r(*this, shape));
        unsigned size = 0;
        Check(GEOSCoordSeq_getSize_r(*this, sequence, &size));
        Polyline points(Check(size));
        Check(GEOSCoordSeq_copyToBuffer_r(*this, sequence, &points.front().x, false, false));
        return points;
    }

    bool IsAnticlockwise(Shape ring) const
    {
        char result = 0;
        Check(GEOSCoordSeq_isCCW_r(*this, Check(GEOSGeom_getCoordSeq_r(*this, ring)), &result));
        return result;
    }

private:
    Owned<GEOSContextHandle_HS> m_context{Check(GEOS_init_r()), GEOS_finish_r};
    [[maybe_unused]] GEOSMessageHandler_r const m_handler =
        GEOSContext_setErrorMessageHandler_r(m_context.get(), NoteError, nullptr);
};

/// Finds shapes by their bounding boxes.
class ShapeIndex
{
public:
    ShapeIndex(Geos const& geos, std::vector<Geos::Shape> shapes)
        : m_geos(geos), m_shapes(std::move(shapes)),
          m_tree(geos.Own(GEOSSTRtree_create_r(geos, NodeCapacity), GEOSSTRtree_destroy_r))
    {
        for (auto& shape : m_shapes) {
            GEOSSTRtree_insert_r(geos, m_tree.get(), shape, &shape);
            ThrowIfOutOfMemory();
        }
    }

    /// In ascending order.
    std::vector<std::size_t> FindNear(Geos::Shape shape) const
    {
        // No exception may pass through GEOS's C frames: the callback keeps the failure, and it is thrown here.
        struct Items
        {
            std::vector<Geos::Shape const*> found;
            bool failed = false;
        } items;
        auto const collect = [](void* item, void* all) noexcept {
            auto& into = *static_cast<Items*>(all);
            try {
                if (!into.failed)
                    into.found.push_back(static_cast<Geos::Shape const*>(item));
            } catch (std::bad_alloc const&) {
                into.failed = true;
            }
        };
        GEOSSTRtree_query_r(m_geos, m_tree.get(), shape, collect, &items);
        ThrowIfOutOfMemory();
        if (items.failed)
            throw std::bad_alloc();
        std::vector<std::size_t> indices;
        for (auto const* item : items.found)
            indices.push_back(item - m_shapes.data());
        std::ranges::sort(indices);
        return indices;
    }

private:
    static constexpr std::size_t NodeCapacity = 10;

    Geos const& m_geos;
    std::vector<Geos::Shape> m_shapes;
    Owned<GEOSSTRtree> m_tree;
};

/// How far along the chord from a to b the point lies, if it lies on it.
std::optional<double> Project(Point point, Point a, Point b)
{
    if (point.x < std::min(a.x, b.x) || point.x > std::max(a.x, b.x) || point.y < std::min(a.y, b.y) ||
        point.y > std::max(a.y, b.y) || a == b)
        return {};
    Point const along{b.x - a.x, b.y - a.y};
    Point const offset{point.x - a.x, point.y - a.y};
    double const squaredLength = along.x * along.x + along.y * along.y;
    if (std::abs(along.x * offset.y - along.y * offset.x) > SnapDistance * std::sqrt(squaredLength))
        return {};
    return (along.x * offset.x + along.y * offset.y) / squaredLength;
}

/// Where on the line an edge ends. The point next to the end tells apart the branches of a line that crosses itself.
std::optional<double> Locate(Polyline const& line, Point end, Point neighbour)
{
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (auto const along = Project(end, line[i], line[i + 1]); along && Project(neighbour, line[i], line[i + 1]))
            return (static_cast<double>(i) + *along) / static_cast<double>(line.size() - 1);
    }
    return {};
}

class MapBuilder
{
public:
    MapBuilder(std::vector<Polyline> const& lines, PlanarMap::Poll const& poll) : m_lines(lines), m_poll(poll) {}

    PlanarMap Build()
    {
        auto const lines = m_geos.MakeLines(m_lines);
        auto const noded = m_geos.Own(GEOSUnaryUnionPrec_r(m_geos, lines.get(), GridSize));
        Check(m_poll(Noded));

        ShapeIndex const index(m_geos, m_geos.GetParts(lines.get()));
        for (Geos::Shape const edge : m_geos.GetParts(noded.get()))
            AddEdge(m_geos.GetPoints(edge), index.FindNear(edge));
        m_map.vertexCount = m_vertices.size();
        Check(m_poll(Traced));

        Geos::Shape const network = noded.get();
        auto const collection = m_geos.Own(GEOSPolygonize_r(m_geos, &network, 1));
        auto const polygons = m_geos.GetParts(collection.get());
        for (Geos::Shape const polygon : polygons)
            AddFace(polygon);
        PlaceLooseEdges(polygons);
        Check(m_poll(1));
        return std::move(m_map);
    }

private:
    struct Departure
    {
        std::size_t edge = 0;
        bool forward = true;
    };

    static std::array<double, 4> GetKey(Point from, Point to) { return {from.x, from.y, to.x, to.y}; }

    std::size_t GetVertex(Point point)
    {
        return m_vertices.try_emplace({point.x, point.y}, m_vertices.size()).first->second;
    }

    void AddEdge(Polyline points, std::vector<std::size_t> const& nearLines)
    {
        Check(points.size() > 1);
        auto const last = points.rbegin();
        PlanarMap::Edge edge{.from = GetVertex(points[0]), .to = GetVertex(last[0])};
        for (auto const line : nearLines) {
            auto const from = Locate(m_lines[line], points[0], points[1]);
            if (auto const to = from ? Locate(m_lines[line], last[0], last[1]) : std::nullopt)
                edge.origins.push_back({line, *from, *to});
        }
        Check(!edge.origins.empty());
        m_departures[GetKey(points[0], points[1])] = {m_map.edges.size(), true};
        m_departures[GetKey(last[0], last[1])] = {m_map.edges.size(), false};
        edge.points = std::move(points);
        m_map.edges.push_back(std::move(edge));
    }

    void AddFace(Geos::Shape polygon)
    {
        Geos::Shape const shell = Check(GEOSGetExteriorRing_r(m_geos, polygon));
        MarkSides(shell, m_geos.IsAnticlockwise(shell));
        for (int i = 0, count = GEOSGetNumInteriorRings_r(m_geos, polygon); i < count; ++i) {
            Geos::Shape const hole = Check(GEOSGetInteriorRingN_r(m_geos, polygon, i));
            MarkSides(hole, !m_geos.IsAnticlockwise(hole));
        }

        double area = 0;
        double perimeter = 0;
        Check(GEOSArea_r(m_geos, polygon, &area) && GEOSLength_r(m_geos, polygon, &perimeter));
        auto const inside = m_geos.Own(GEOSPointOnSurface_r(m_geos, polygon));
        m_map.faces.push_back({m_geos.GetPoints(inside.get()).front(), 2 * area < SliverWidth * perimeter});
    }

    /// Tells the edges of a ring that the next face lies beside them.
    void MarkSides(Geos::Shape ring, bool faceOnLeft)
    {
        auto const points = m_geos.GetPoints(ring);
        for (std::size_t i = 0; i + 1 < points.size();) {
            auto const found = m_departures.find(GetKey(points[i], points[i + 1]));
            Check(found != m_departures.end());
            auto& edge = m_map.edges[found->second.edge];
            (found->second.forward == faceOnLeft ? edge.left : edge.right) = m_map.faces.size();
            i += edge.points.size() - 1;
        }
    }

    /// Tails and bridges are part of no ring: they have the face that they lie in on both sides.
    void PlaceLooseEdges(std::vector<Geos::Shape> const& polygons)
    {
        ShapeIndex const index(m_geos, polygons);
        std::vector<Owned<GEOSPreparedGeometry const>> prepared(polygons.size());
        for (auto& edge : m_map.edges) {
            if (edge.left != edge.right)
                continue;
            auto const middle = m_geos.Own(GEOSGeom_createPointFromXY_r(
                m_geos, (edge.points[0].x + edge.points[1].x) / 2, (edge.points[0].y + edge.points[1].y) / 2));
            for (auto const i : index.FindNear(middle.get())) {
                if (!prepared[i])
                    prepared[i] = m_geos.Own(GEOSPrepare_r(m_geos, polygons[i]), GEOSPreparedGeom_destroy_r);
                if (GEOSPreparedIntersects_r(m_geos, prepared[i].get(), middle.get()) == 1)
                    edge.left = edge.right = i + 1; // the unbounded face comes first
            }
        }
    }

    Geos m_geos;
    std::vector<Polyline> const& m_lines;
    PlanarMap::Poll const& m_poll;
    PlanarMap m_map;
    std::map<std::pair<double, double>, std::size_t> m_vertices;
    /// By the first chord that one takes along an edge from either end.
    std::map<std::array<double, 4>, Departure> m_departures;
};

} // namespace

std::optional<PlanarMap> PlanarMap::Create(std::vector<Polyline> const& lines, Poll const& poll)
{
    try {
        return MapBuilder(lines, poll).Build();
    } catch (Stopped const&) {
        return {};
    }
}

} // namespace Geometry
