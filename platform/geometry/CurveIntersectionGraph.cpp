/*
 * Cuts overlapping outlines into the faces and edges of one planar map and rebuilds curves from
 * chosen edges. Create flattens all paths, rounds them to an integer grid, has the map built and
 * notes for each bounded face which inputs cover it. The queries then pick edges, link them into
 * chains and turn each chain back into stretches of the original segments. A line's index in the
 * map is also its index in m_sources, which leads from an edge to its segment and input. The
 * enabled flags are the state that changes after Create, and they decide what GetEnabledOutline
 * returns.
 */
#include "platform/geometry/CurveIntersectionGraph.h"

#include "platform/kernel/Abortable.h"

#include <cmath>
#include <set>
#include <unordered_map>

namespace Geometry {
namespace {

/// The largest coordinate spans this many bits on the grid. A power of two keeps round numbers exact.
constexpr int GridBits = 34;
/// Keeps the scale finite for outlines that are all but a point at the origin.
constexpr double SmallestExtent = 1e-100;
// How closely two parameter ranges of one segment must meet to be joined again.
constexpr double ParameterTolerance = 1e-6;

/// The part of the work that the planar map takes; finding what covers its faces takes the rest.
constexpr float MapShare = 0.9F;
// Faces between two polls, so that reporting does not slow the loop down.
constexpr std::size_t FacesPerPoll = 1024;

using Paths = std::vector<std::pair<unsigned, CurveDbl>>;

// Copies the paths and transforms the copies, leaving the inputs alone. They come out in the order
// of the inputs, on which FindCover relies.
Paths GetPaths(std::vector<CurveIntersectionGraph::Input> const& inputs)
{
    Paths paths;
    for (unsigned index = 0; index < inputs.size(); ++index) {
        for (auto const& entry : inputs[index].curves) {
            for (auto const& path : entry.curve->GetCurves())
                paths.emplace_back(index, path).second.ApplyTransform(inputs[index].transform * entry.transform);
        }
    }
    return paths;
}

/// The size of one step of the grid; nothing when a coordinate is not finite.
std::optional<double> ChooseGrid(Paths const& paths)
{
    double extent = SmallestExtent;
    for (auto const& entry : paths) {
        for (auto const& [start, segment] : Bezier::Split(entry.second)) {
            for (Point const point : {start, segment.control1, segment.control2, segment.end}) {
                if (!std::isfinite(point.x) || !std::isfinite(point.y))
                    return {};
                extent = std::max({extent, std::abs(point.x), std::abs(point.y)});
            }
        }
    }
    // For an extent of 1000 the exponent is 9 and the step 2^-25, so scaled coordinates stay below
    // 2^35, where a double still holds every whole number exactly.
    return std::ldexp(1.0, std::ilogb(extent) - GridBits);
}

// Counts the edges that cross the horizontal through the point on its right, +1 for rising and -1
// for falling ones. The ring closes from its last point to its first and must not be empty. In the
// square (0,0), (4,0), (4,4), (0,4), the point (1,1) meets the rising edge at x = 4 and gets 1.
int CountWindings(Polyline const& ring, Point point)
{
    int windings = 0;
    Point a = ring.back();
    for (Point const b : ring) {
        // One end counts as above only when strictly so, which makes a vertex level with the point
        // count once and leaves horizontal edges out.
        if (bool const rising = b.y > point.y; rising != (a.y > point.y)) {
            bool const onLeft = (b.x - a.x) * (point.y - a.y) > (b.y - a.y) * (point.x - a.x);
            windings += onLeft != rising ? 0 : rising ? 1 : -1;
        }
        a = b;
    }
    return windings;
}

/// The angle by which a path through the three points turns left.
double GetTurn(Point a, Point b, Point c)
{
    Point const in{b.x - a.x, b.y - a.y};
    Point const out{c.x - b.x, c.y - b.y};
    // The cross and dot products give the signed angle without normalising: 0 for straight on, π/2
    // for a quarter turn to the left.
    return std::atan2(in.x * out.y - in.y * out.x, in.x * out.x + in.y * out.y);
}

} // namespace

Kernel::Counted<CurveIntersectionGraph> CurveIntersectionGraph::Create(std::vector<Input> inputs, BoolOpMethod method,
                                                                       bool const* abort, ProgressReporter* reporter)
{
    // Joins progress and cancelling in one callback; false tells the work to stop.
    auto const poll = [&](float fraction) {
        if (reporter)
            reporter->Progress(fraction);
        return !Kernel::IsAborted(abort);
    };
    Kernel::Counted<CurveIntersectionGraph> graph = new CurveIntersectionGraph(std::move(inputs));
    // Null stands for an abort as well as for coordinates that are not finite.
    if (!poll(0) || !graph->Build(poll) || !poll(1))
        return nullptr;
    // With any other method all faces stay disabled until one of the enabling methods is called.
    if (method == BoolOpMethod::Merge)
        graph->PrepareShapeBuilder();
    return graph;
}

bool CurveIntersectionGraph::Build(PlanarMap::Poll const& poll)
{
    auto paths = GetPaths(m_inputs);
    auto const grid = ChooseGrid(paths);
    if (!grid)
        return false;
    m_fromGrid = Transform::Scale(*grid, *grid);

    std::vector<Polyline> lines;
    std::vector<Ring> rings;
    // From here on everything is in grid units, the kept segments too; MakeCurve scales back at
    // the very end.
    for (auto& [input, path] : paths) {
        path.ApplyTransform(Transform::Scale(1 / *grid, 1 / *grid));
        AddPath(path, input, lines, rings);
    }
    auto map = PlanarMap::Create(lines, [&](float fraction) { return poll(MapShare * fraction); });
    if (!map)
        return false;
    m_map = std::move(*map);

    auto const faces = m_map.faces.size();
    // The unbounded face gets entries as well but is skipped below, so its cover stays empty and
    // its flag false.
    m_enabled.resize(faces);
    m_covers.resize(faces);
    for (auto face = PlanarMap::Unbounded + 1; face < faces; ++face) {
        // The second part runs from 0.9 to 1: face 1024 of 10240 reports 0.91.
        if (face % FacesPerPoll == 0 && !poll(std::lerp(MapShare, 1.0F, static_cast<float>(face) / faces)))
            return false;
        m_covers[face] = FindCover(m_map.faces[face].inside, rings);
    }
    return true;
}

void CurveIntersectionGraph::AddPath(CurveDbl const& path, unsigned input, std::vector<Polyline>& lines,
                                     std::vector<Ring>& rings)
{
    // One polyline for each segment, so that no edge spans two.
    Polyline ring;
    auto const add = [&](Bezier const& bezier, bool drawn) {
        auto line = bezier.Flatten();
        // Whole coordinates let points that nearly coincide fall together.
        for (Point& point : line)
            point = {std::round(point.x), std::round(point.y)};
        // A segment whose points all round to the same place has no edge to give. It is dropped
        // before it can enter either list.
        if (std::ranges::adjacent_find(line, std::not_equal_to()) == line.end())
            return;
        // The last point is left out, because the next segment begins with it.
        ring.insert(ring.end(), line.begin(), line.end() - 1);
        // This and the next line must stay paired, or the line numbers in the map would lead to
        // the wrong segment.
        m_sources.push_back({bezier, input, drawn});
        lines.push_back(std::move(line));
    };

    bool const isArea = m_inputs[input].IsArea();
    for (auto const& bezier : Bezier::Split(path))
        add(bezier, true);
    // An open path of an area still needs a closing line to bound its faces. It is marked as not
    // drawn, so that it does not turn up among the edges.
    if (path.IsClosed() || isArea)
        add(Bezier::Line(path.GetEnd(), path.GetStart()), path.IsClosed());
    if (isArea && !ring.empty())
        rings.push_back({input, path.GetBoundingBox(), std::move(ring)});
}

// Sums the windings over all rings of one input before applying its rule, so that a hole running
// the other way cancels out: 1 - 1 = 0. Rings of one input must be neighbours. The result ascends,
// which the binary search in DivideClippedEdges and the use of the last entry as the top one
// depend on.
CurveIntersectionGraph::Cover CurveIntersectionGraph::FindCover(Point point, std::vector<Ring> const& rings) const
{
    Cover cover;
    for (auto ring = rings.begin(); ring != rings.end();) {
        unsigned const input = ring->input;
        int windings = 0;
        for (; ring != rings.end() && ring->input == input; ++ring) {
            auto const& box = ring->box;
            if (point.x >= box.left && point.x <= box.right && point.y >= box.top && point.y <= box.bottom)
                windings += CountWindings(ring->points, point);
        }
        // Compared with 0 and not 1, because an odd negative count leaves a remainder of -1.
        if (m_inputs[input].winding == WindingOrderMode::NonZero ? windings != 0 : windings % 2 != 0)
            cover.push_back(input);
    }
    return cover;
}

// Edges alone do not count as success; at least one input must have received an area.
bool CurveIntersectionGraph::Divide(DividedResults& results) const
{
    DivideAreas(results);
    DivideEdges(results);
    return std::ranges::any_of(results, [](auto const& result) { return !result.second.areas.empty(); });
}

void CurveIntersectionGraph::DivideAreas(DividedResults& results) const
{
    std::vector<Steps> boundaries(m_map.faces.size());
    for (auto const& edge : m_map.edges) {
        // An edge with the same face on both sides bounds nothing. Any other serves both its
        // faces, once in each direction, so that each has its face on the left.
        if (edge.left != edge.right) {
            boundaries[edge.left].push_back({&edge, GetTopOrigin(edge), true});
            boundaries[edge.right].push_back({&edge, GetTopOrigin(edge), false});
        }
    }
    for (std::size_t face = 0; face < boundaries.size(); ++face) {
        // Where inputs overlap, the face goes to the last of them, so the areas of different
        // inputs do not overlap.
        if (!m_covers[face].empty() && !m_map.faces[face].isSliver)
            results[m_covers[face].back()].areas.push_back(Trace(boundaries[face]));
    }
}

void CurveIntersectionGraph::DivideEdges(DividedResults& results) const
{
    std::map<unsigned, Steps> stepsByInput;
    std::vector<int> degrees(m_map.vertexCount);
    for (auto const& edge : m_map.edges) {
        // The top origin prefers drawn lines, so if it is not drawn, none on this edge is. Where
        // lines coincide, the edge goes to one input alone.
        if (auto const& origin = GetTopOrigin(edge); m_sources[origin.line].drawn) {
            stepsByInput[m_sources[origin.line].input].push_back(StepAlong(edge, origin));
            ++degrees[edge.from];
            ++degrees[edge.to];
        }
    }
    // Two edge ends at a vertex are a path passing through. Two lines that cross there make four,
    // and the chains are cut at such a point.
    std::vector<bool> crossings;
    for (int const degree : degrees)
        crossings.push_back(degree > 2);
    for (auto const& [input, steps] : stepsByInput) {
        for (auto& chain : Link(steps, crossings))
            results[input].edges.push_back(Kernel::MakeCounted<CurveDbl>(MakeCurve(std::move(chain))));
    }
}

// Counts the inputs with at least one segment left on the grid; those that vanished in rounding do
// not count.
std::size_t CurveIntersectionGraph::GetTopNodeCount() const
{
    std::set<unsigned> inputs;
    for (auto const& source : m_sources)
        inputs.insert(source.input);
    return inputs.size();
}

Kernel::Counted<PolyCurveDbl> CurveIntersectionGraph::DivideClippedEdges(unsigned input, unsigned clip) const
{
    auto const isVisible = [&](std::size_t face) { return std::ranges::binary_search(m_covers[face], clip); };
    Steps steps;
    for (auto const& edge : m_map.edges) {
        // Takes the input's own line even where another lies on top of it, unlike the edges of
        // Divide.
        auto const origin = std::ranges::find_if(edge.origins, [&](PlanarMap::Origin const& each) {
            return m_sources[each.line].input == input && m_sources[each.line].drawn;
        });
        // One covered side is enough, so lines that run along the clip's border are kept.
        if (origin != edge.origins.end() && (isVisible(edge.left) || isVisible(edge.right)))
            steps.push_back(StepAlong(edge, *origin));
    }
    return Trace(steps);
}

void CurveIntersectionGraph::PrepareShapeBuilder()
{
    auto const has = [this](Role role) { return std::ranges::count(m_inputs, role, &Input::role) > 0; };
    // Only when both roles occur must a face lie in both. Otherwise any covered face will do,
    // since requiring a missing role would enable nothing.
    bool const clipped = has(Role::Content) && has(Role::Clip);
    EnableAreas([&](Cover const& cover) {
        auto const holds = [&](Role role) {
            return std::ranges::any_of(cover, [&](unsigned input) { return m_inputs[input].role == role; });
        };
        return clipped ? holds(Role::Content) && holds(Role::Clip) : !cover.empty();
    });
}

// Sets each bounded face's flag anew, so calls replace each other and do not add up.
void CurveIntersectionGraph::EnableAreas(std::function<bool(Cover const&)> const& test)
{
    for (auto face = PlanarMap::Unbounded + 1; face < m_enabled.size(); ++face)
        m_enabled[face] = test(m_covers[face]);
}

// Includes enclosed faces that no input covers, such as holes.
void CurveIntersectionGraph::EnableAllAreas()
{
    EnableAreas([](Cover const&) { return true; });
}

Kernel::Counted<PolyCurveDbl> CurveIntersectionGraph::GetEnabledOutline() const
{
    Steps steps;
    for (auto const& edge : m_map.edges) {
        // An edge belongs to the outline when just one side is enabled. The direction puts the
        // enabled side on the left.
        if (m_enabled[edge.left] != m_enabled[edge.right])
            steps.push_back({&edge, GetTopOrigin(edge), m_enabled[edge.left]});
    }
    return Trace(steps);
}

Kernel::Counted<PolyCurveDbl> CurveIntersectionGraph::GetExternalTails() const
{
    Steps steps;
    for (auto const& edge : m_map.edges) {
        // With the unbounded face on both sides, an edge encloses nothing, as with the loose end
        // of a line that sticks out.
        if (edge.left == PlanarMap::Unbounded && edge.right == PlanarMap::Unbounded)
            steps.push_back(StepAlong(edge, GetTopOrigin(edge)));
    }
    return Trace(steps);
}

// Chooses among coinciding lines: drawn ones first, then by the input's two line ranks, then the
// later line. The edge must have at least one origin.
PlanarMap::Origin const& CurveIntersectionGraph::GetTopOrigin(PlanarMap::Edge const& edge) const
{
    return *std::ranges::max_element(edge.origins, {}, [this](PlanarMap::Origin const& origin) {
        auto const& source = m_sources[origin.line];
        auto const& input = m_inputs[source.input];
        return std::tuple(source.drawn, input.lineInFront, input.lineBehind, origin.line);
    });
}

CurveIntersectionGraph::Step CurveIntersectionGraph::StepAlong(PlanarMap::Edge const& edge,
                                                               PlanarMap::Origin const& origin)
{
    // Goes the way the segment was drawn, with its parameter rising, whichever way the map stores
    // the edge.
    return {&edge, origin, origin.from <= origin.to};
}

// A step over 0 to 0.4 and one over 0.4 to 1 of the same line form one stretch.
bool CurveIntersectionGraph::Step::Continues(Step const& previous) const
{
    return origin.line == previous.origin.line &&
           std::abs(GetFromParameter() - previous.GetToParameter()) < ParameterTolerance;
}

// Puts each step into exactly one chain. Chains end at a break, at a dead end or back where they
// began. They refer to the steps by address, so the list must not change meanwhile.
std::vector<CurveIntersectionGraph::Steps> CurveIntersectionGraph::Link(Steps const& steps,
                                                                        std::vector<bool> const& breaks)
{
    struct Junction
    {
        std::vector<Step const*> unused; ///< Of the steps that leave it.
        std::size_t arrivals = 0;
    };
    std::unordered_map<std::size_t, Junction> junctions;
    for (auto const& step : steps) {
        junctions[step.GetFromVertex()].unused.push_back(&step);
        ++junctions[step.GetToVertex()].arrivals;
    }
    // An empty list, as Trace passes it, means no breaks at all.
    auto const isBreak = [&](std::size_t vertex) { return vertex < breaks.size() && breaks[vertex]; };

    std::vector<Steps> chains;
    auto const follow = [&](Step const* step) {
        auto& chain = chains.emplace_back();
        for (;;) {
            chain.push_back(*step);
            // Taking the step off the list and lowering the arrivals keeps the comparison of the
            // two meaningful for the chains still to come.
            std::erase(junctions[step->GetFromVertex()].unused, step);
            auto& junction = junctions[step->GetToVertex()];
            --junction.arrivals;
            if (junction.unused.empty() || isBreak(step->GetToVertex()) ||
                step->GetToVertex() == chain.front().GetFromVertex())
                return;
            // Hugging the left side keeps apart areas that touch in a corner.
            step = *std::ranges::max_element(junction.unused, {}, [&](Step const* next) {
                return GetTurn(step->GetLast(1), step->GetLast(), next->GetFirst(1));
            });
        }
    };

    // Open chains first, from their starts; what then remains are rings.
    for (bool const rings : {false, true}) {
        // For steps A to B to C, only A has more departures than arrivals, so the chain starts
        // there and is not split at B. In a ring the numbers balance everywhere, and any step left
        // may start it in the second pass.
        for (auto const& step : steps) {
            auto const& junction = junctions[step.GetFromVertex()];
            if (std::ranges::count(junction.unused, &step) > 0 &&
                (rings || isBreak(step.GetFromVertex()) || junction.unused.size() > junction.arrivals))
                follow(&step);
        }
    }
    return chains;
}

Kernel::Counted<PolyCurveDbl> CurveIntersectionGraph::Trace(Steps const& steps) const
{
    auto outline = Kernel::MakeCounted<PolyCurveDbl>();
    for (auto& chain : Link(steps, {}))
        outline->Add(MakeCurve(std::move(chain)));
    return outline;
}

CurveDbl CurveIntersectionGraph::MakeCurve(Steps chain) const
{
    // Finds the last step that still belongs to the same stretch of one segment. The chain must
    // not be empty.
    auto const findLastOfRun = [&](Steps::iterator first) {
        auto const last = std::adjacent_find(first, chain.end(), [](auto& a, auto& b) { return !b.Continues(a); });
        return last == chain.end() ? last - 1 : last;
    };

    bool const closed = chain.front().GetFromVertex() == chain.back().GetToVertex();
    // If a ring reads A2, B, A1 and A1 runs on into A2, the first run moves to the end: B, A1, A2.
    // Segment A is then restored in one piece.
    if (closed && chain.front().Continues(chain.back())) // a ring must not start in the middle of a segment
        std::rotate(chain.begin(), findLastOfRun(chain.begin()) + 1, chain.end());

    CurveDbl curve(chain.front().GetFirst());
    for (auto first = chain.begin(); first != chain.end();) {
        auto const last = findLastOfRun(first);
        auto const& bezier = m_sources[first->origin.line].bezier;
        // Closing the path draws this last line anyway, so adding it would double it.
        bool const isClosingLine = closed && last + 1 == chain.end() && !bezier.segment.isCubic;
        // A whole run becomes one stretch of the original segment, so a cubic returns as a cubic
        // and not as its chords.
        if (!isClosingLine)
            bezier.AppendTo(curve, first->GetFromParameter(), last->GetToParameter(), last->GetLast());
        first = last + 1;
    }
    if (closed)
        curve.Close();
    curve.ApplyTransform(m_fromGrid);
    return curve;
}

} // namespace Geometry
