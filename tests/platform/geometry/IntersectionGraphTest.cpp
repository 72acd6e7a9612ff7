/*
 * Cuts overlapping outlines apart with CurveIntersectionGraph and checks the pieces by area,
 * number of segments and the points that they contain. The helpers build inputs, run the division
 * and reduce its result to sorted areas, so that the cases need only state numbers. Results are
 * paired with the index of their input, and a later input lies above an earlier one. Fixed cases
 * cover touching, coinciding and degenerate shapes; a seeded random test compares the division
 * with a plain containment check and with the merged outline.
 */
#include "platform/geometry/CurveIntersectionGraph.h"
#include "tests/support/Outlines.h"

#include <gmock/gmock.h>

#include <numbers>
#include <random>

namespace {

using namespace Testing;
using Graph = Geometry::CurveIntersectionGraph;
using Inputs = std::vector<Graph::Input>;
using Geometry::Point;

Graph::Input Filled(Outline const& outline)
{
    return {.curves = {{outline}}, .filled = true};
}

Graph::Input Unfilled(Outline const& outline)
{
    return {.curves = {{outline}}};
}

// A failed Create is reported but does not end the test, so the caller then gets results that
// nothing was put into.
Graph::DividedResults Divide(Inputs const& inputs)
{
    Graph::DividedResults results;
    auto const graph = Graph::Create(inputs, Graph::BoolOpMethod::Divide);
    EXPECT_TRUE(graph);
    if (graph)
        graph->Divide(results);
    return results;
}

// Sorting frees the expected lists from the order in which inputs and pieces come.
std::vector<double> Areas(Inputs const& inputs)
{
    std::vector<double> areas;
    for (auto const& [input, result] : Divide(inputs)) {
        for (auto const& piece : result.areas)
            areas.push_back(AreaOf(*piece));
    }
    std::ranges::sort(areas);
    return areas;
}

TEST(IntersectionGraph, ACutCircleIsAFewCurves)
{
    auto results = Divide({Filled(MakeCircle({0, 0}, 10)), Unfilled(MakePath({{5, -20}, {5, 20}}))});
    ASSERT_EQ(results[0].areas.size(), 2U);
    std::ranges::sort(results[0].areas, {}, [](auto const& piece) { return AreaOf(*piece); });
    auto const& cap = *results[0].areas[0];
    // The line at x = 5 meets the circle 60 degrees either side of the x axis, so the cap is 100 *
    // (pi / 3 - sqrt(3) / 4), about 61.4.
    EXPECT_NEAR(AreaOf(cap), 100 * (std::numbers::pi / 3 - std::sqrt(3) / 4), 0.05);
    EXPECT_EQ(CountSegments(cap), 3U);
    EXPECT_EQ(CountSegments(*results[0].areas[1]), 5U);
    // Two crossings cut the closed circle into two edges, but the open line into three: below,
    // inside and above.
    EXPECT_EQ(results[0].edges.size(), 2U);
    EXPECT_EQ(results[1].edges.size(), 3U);
}

TEST(IntersectionGraph, AwkwardOutlinesLoseNothing)
{
    auto const square = Filled(MakeRectangles({{0, 0, 10, 10}}));
    auto const circle = [](double x, double radius) { return Filled(MakeCircle({x, 0}, radius)); };
    auto const nested = Filled(MakeRectangles({{0, 0, 10, 10}, {3, 3, 7, 7}}));
    // Only the winding rule differs from nested: even-odd leaves the inner square empty, 100 - 16
    // = 84, while non-zero fills it as a piece of its own.
    auto nonZero = nested;
    nonZero.winding = Geometry::WindingOrderMode::NonZero;
    Geometry::CurveDbl drop({0, 0});
    // A cubic that returns to its start at the origin encloses 3/20 of the cross product of its
    // two control points: 0.15 * (10 * 10 + 10 * 10) = 30.
    drop.CubicTo({10, 10}, {-10, 10}, {0, 0});
    constexpr double disc = 100 * std::numbers::pi;

    // Areas are in rising order. Where shapes coincide, only one piece remains, so two identical
    // circles give one disc; the bow tie crosses itself at (5, 5) and falls into two triangles of
    // 25.
    std::vector<std::tuple<char const*, Inputs, std::vector<double>>> const cases{
        {"nothing", {}, {}},
        {"identical", {circle(0, 10), circle(0, 10)}, {disc}},
        {"tangent outside", {circle(0, 10), circle(20, 10)}, {disc, disc}},
        {"tangent inside", {circle(0, 10), circle(5, 5)}, {disc / 4, disc * 3 / 4}},
        {"shared edge", {square, Filled(MakeRectangles({{10, 2, 12, 4}}))}, {4, 100}},
        {"no area", {square, Filled(MakeRectangles({{2, 5, 8, 5}})), Filled(MakePath({{1, 1}, {1, 1}}))}, {100}},
        {"bow tie", {Filled(MakePath({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true))}, {25, 25}},
        {"open but filled", {Filled(MakePath({{0, 0}, {10, 0}, {10, 10}}))}, {50}},
        {"one looping segment", {Filled(Kernel::MakeCounted<Geometry::PolyCurveDbl>(drop))}, {30}},
        {"even-odd", {nested}, {84}},
        {"non-zero", {nonZero}, {16, 84}},
    };
    // Pointwise also compares the lengths, so a stray sliver fails even if its area is near zero.
    for (auto const& [name, inputs, areas] : cases)
        EXPECT_THAT(Areas(inputs), testing::Pointwise(testing::DoubleNear(0.1), areas)) << name;
}

TEST(IntersectionGraph, EachPointGoesToOnePieceOfItsTopmostShape)
{
    // The fixed seed makes a failing round come back on the next run.
    std::mt19937 random(8);
    // Shapes on a coarse grid share many edges and corners; the probes stay off it.
    auto const coordinate = [&] { return static_cast<double>(random() % 12); };
    auto const point = [&] { return Point{coordinate(), coordinate()}; };
    for (int round = 0; round < 12; ++round) {
        Inputs inputs;
        for (int i = 0; i < 3; ++i) {
            inputs.push_back(Filled(MakeCircle(point(), 1 + coordinate() / 2)));
            inputs.push_back(Filled(MakePath({point(), point(), point(), point(), point()}, true)));
        }
        auto const results = Divide(inputs);
        for (int probe = 0; probe < 30; ++probe) {
            Point const at{coordinate() + 0.3712, coordinate() + 0.2379};
            std::vector<unsigned> expected;
            std::vector<unsigned> found;
            for (unsigned i = 0; i < inputs.size(); ++i) {
                // Later inputs overwrite earlier ones, leaving the topmost shape, or nothing where
                // no shape covers the point.
                if (Contains(*inputs[i].curves[0].curve, at))
                    expected = {i};
            }
            // Adds the input's index once for each of its pieces that holds the point, so
            // overlapping pieces of input 3 give {3, 3} and fail against {3}.
            for (auto const& [input, result] : results)
                found.insert(found.end(),
                             std::ranges::count_if(result.areas, [&](auto& a) { return Contains(*a, at); }), input);
            EXPECT_EQ(found, expected) << "round " << round << " at " << at.x << ", " << at.y;
        }
        // Catches what the probes can miss: the pieces together must cover the merged outline to
        // within a thousandth.
        auto const areas = Areas(inputs);
        double const whole = AreaOf(*Graph::Create(inputs, Graph::BoolOpMethod::Merge)->GetEnabledOutline());
        EXPECT_NEAR(std::accumulate(areas.begin(), areas.end(), 0.0), whole, whole / 1000);
    }
}

TEST(IntersectionGraph, ASharedEdgeGoesToTheLineThatShows)
{
    auto stroked = Unfilled(MakePath({{0, 0}, {10, 0}}));
    stroked.lineInFront = true;
    // The lines share 5 to 10. The second comes later, yet lineInFront gives that stretch to the
    // first, which stays whole; the second keeps 15 to 10, and so both end at 10.
    auto results = Divide({stroked, Unfilled(MakePath({{15, 0}, {5, 0}}))});
    ASSERT_EQ(results[0].edges.size(), 1U);
    ASSERT_EQ(results[1].edges.size(), 1U);
    EXPECT_EQ(results[0].edges[0]->GetEnd(), (Point{10, 0}));
    EXPECT_EQ(results[1].edges[0]->GetEnd(), (Point{10, 0}));
}

TEST(IntersectionGraph, TakesAnyFiniteCoordinatesAndNoOthers)
{
    using Limits = std::numeric_limits<double>;
    for (double const size :
         {Limits::denorm_min(), 1e-30, 1e300, Limits::max(), Limits::infinity(), Limits::quiet_NaN()}) {
        auto const graph = Graph::Create({Filled(MakeRectangles({{0, 0, size, size}}))}, Graph::BoolOpMethod::Merge);
        // The smallest denormal is finite, so it gets a graph, but its square has no segments
        // left. At 1e300 the area would overflow a double, yet the four sides must survive.
        ASSERT_EQ(graph != nullptr, std::isfinite(size)) << size;
        if (graph) {
            EXPECT_EQ(CountSegments(*graph->GetEnabledOutline()), std::isnormal(size) ? 4U : 0U) << size;
        }
    }
}

} // namespace
