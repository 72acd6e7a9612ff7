// DivideCircles should cost at most 3 times as much as NodeAndPolygoniseCircles, which is GEOS alone.

#include "commands/shapes/DivideShapesCommand.h"
#include "platform/document/DocumentController.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <random>

namespace {

// Both benchmarks divide the same circles, so their times can be set side by side.
constexpr int CircleCount = 200;
/// The grid that the graph chooses for coordinates of this size.
constexpr double GridSize = 0x1p-25;

std::vector<Kernel::Counted<ShapeNode>> MakeCircles()
{
    // A fixed seed, so each call returns equal circles in new nodes.
    std::mt19937 random(1);
    std::uniform_real_distribution<double> place(0, 800);
    std::uniform_real_distribution<double> size(80, 200);
    std::vector<Kernel::Counted<ShapeNode>> circles;
    for (int i = 0; i < CircleCount; ++i) {
        // Braces evaluate from left to right, so x is drawn before y. A corner below 800 and a
        // diameter below 200 keep every circle inside the 1000 by 1000 spread.
        Geometry::Point const corner{place(random), place(random)};
        double const diameter = size(random);
        Kernel::RectT<double> const box{corner.x, corner.y, corner.x + diameter, corner.y + diameter};
        circles.push_back(Kernel::MakeCounted<ShapeNode>(ShapeNode::Kind::Ellipse, box));
        circles.back()->SetBrushFillDescriptor(Kernel::MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{}));
    }
    return circles;
}

void DivideCircles(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    auto const spread = controller->GetCurrentSpread();
    for (auto const& circle : MakeCircles())
        spread->AddChildBack(NodeChildListType::Main, circle);
    controller->SetSelection(Selection::CreateWithNodes(spread->GetChildren()));
    auto& queue = controller->GetQueue();
    for (auto _ : state) {
        queue.Execute(Kernel::MakeCounted<Commands::DivideShapesCommand>(false));
        // Only Execute is timed. The pieces are counted before Undo takes them away again; Undo
        // must also bring back the selection, which is set just once, above the loop. Clearing the
        // history leaves the next round an empty one.
        state.PauseTiming();
        state.counters["pieces"] = static_cast<double>(spread->CountChildren());
        queue.Undo();
        queue.ClearHistory();
        state.ResumeTiming();
    }
}

// Flattens the first curve of the outline into one GEOS line string, which the caller owns. The
// coordinates are read straight from the points, so a point must be just two doubles, x then y;
// they are copied, so the polyline may go afterwards.
GEOSGeometry* MakeLine(Geometry::PolyCurveDbl const& outline)
{
    auto const& ring = outline.GetCurves().front();
    Geometry::Polyline points{ring.GetStart()};
    for (auto const& bezier : Geometry::Bezier::Split(ring)) {
        auto const flat = bezier.Flatten();
        // Each flattened piece starts where the one before ended, so its first point is skipped.
        points.insert(points.end(), flat.begin() + 1, flat.end());
    }
    return GEOSGeom_createLineString(GEOSCoordSeq_copyFromBuffer(&points.front().x, points.size(), false, false));
}

void NodeAndPolygoniseCircles(benchmark::State& state)
{
    using Owned = std::unique_ptr<GEOSGeometry, void (*)(GEOSGeometry*)>;
    // Must come before any other GEOS call. Without handlers, GEOS reports no messages here.
    initGEOS(nullptr, nullptr);
    std::vector<GEOSGeometry*> parts;
    for (auto const& circle : MakeCircles())
        parts.push_back(MakeLine(*circle->GetPresentationCurves()));
    // The collection takes over the lines in parts, so destroying it frees them as well.
    Owned const lines(GEOSGeom_createCollection(GEOS_MULTILINESTRING, parts.data(), parts.size()), GEOSGeom_destroy);
    for (auto _ : state) {
        // The union of the lines with themselves splits them wherever they cross, which
        // polygonising needs: it joins lines only at their ends.
        Owned const noded(GEOSUnaryUnionPrec(lines.get(), GridSize), GEOSGeom_destroy);
        GEOSGeometry const* const network = noded.get();
        Owned const faces(GEOSPolygonize(&network, 1), GEOSGeom_destroy);
        // Two overlapping circles give three faces: the lens and a crescent on either side. Gaps
        // shut in between circles count too.
        state.counters["faces"] = GEOSGetNumGeometries(faces.get());
    }
}

BENCHMARK(DivideCircles)->Unit(benchmark::kMillisecond);
BENCHMARK(NodeAndPolygoniseCircles)->Unit(benchmark::kMillisecond);

} // namespace
