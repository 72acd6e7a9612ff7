// Saving and opening should grow with the document alone (200,000 shapes at most 12 times 20,000), and each take at
// most what a JSON library takes to write and read the same shapes as text; ideally not much more than copying the
// saved bytes.

#include "platform/document/CurvesNode.h"
#include "platform/document/GroupNode.h"
#include "platform/document/history/Storage.h"
#include "platform/renderer/Fill.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstring>

namespace {

using Kernel::MakeCounted;

// Shared by the document and the JSON, so that both nest their shapes alike.
constexpr int GroupSize = 5;

Renderer::Colour ColourOf(std::int64_t shape)
{
    // Each part is one byte of the shape's number. Shape 300 is 256 + 44, so red is 44/255, green
    // 1/255 and blue 0. Numbers below 2^24 all get different colours.
    auto const part = [&](int shift) { return static_cast<float>((shape >> shift) & 255) / 255; };
    return {part(0), part(8), part(16), 1};
}

Kernel::RectT<double> BoxOf(std::int64_t shape)
{
    // A grid with a thousand shapes to a row, none touching another: shape 1234 lies from (234, 1)
    // to (234.75, 1.5).
    auto const x = static_cast<double>(shape % 1000);
    auto const y = static_cast<double>(shape / 1000);
    return {x, y, x + 0.75, y + 0.5};
}

/// Shapes each with a fill of its own, the first half of them in groups of five.
Kernel::Counted<DocumentController> MakeShapes(std::int64_t shapes)
{
    auto controller = DocumentController::Create({0, 0, 1000, 1000});
    auto const spread = controller->GetCurrentSpread();
    Kernel::Counted<GroupNode> group;
    for (std::int64_t shape = 0; shape < shapes; ++shape) {
        auto const node =
            MakeCounted<ShapeNode>(shape % 2 ? ShapeNode::Kind::Ellipse : ShapeNode::Kind::Rectangle, BoxOf(shape));
        node->SetBrushFillDescriptor(MakeCounted<Renderer::FillDescriptor>(ColourOf(shape)));
        // Of 2,000 shapes, the first 1,000 go into 200 groups and the rest straight onto the
        // spread, which then has 1,200 children.
        if (shape >= shapes / 2) {
            spread->AddChildBack(NodeChildListType::Main, node);
            continue;
        }
        // Shape 0 opens the first group, so there is always a group by the time a shape is added
        // to one.
        if (shape % GroupSize == 0) {
            group = MakeCounted<GroupNode>();
            spread->AddChildBack(NodeChildListType::Main, group);
        }
        group->AddChildBack(NodeChildListType::Main, node);
    }
    return controller;
}

/// The same shapes, with what their records hold.
nlohmann::json MakeJsonShapes(std::int64_t shapes)
{
    // Must follow the kinds, boxes and fills that MakeShapes sets, or the two formats no longer
    // hold the same content.
    auto const shapeJson = [](std::int64_t shape) {
        auto const box = BoxOf(shape);
        auto const colour = ColourOf(shape);
        return nlohmann::json{
            {"kind", shape % 2 ? "ellipse" : "rectangle"},
            {"box", {box.left, box.top, box.right, box.bottom}},
            {"fill", {{"scaleWithObject", true}, {"colour", {colour.red, colour.green, colour.blue, colour.alpha}}}}};
    };
    auto children = nlohmann::json::array();
    for (std::int64_t shape = 0; shape < shapes; ++shape) {
        if (shape >= shapes / 2) {
            children.push_back(shapeJson(shape));
            continue;
        }
        if (shape % GroupSize == 0)
            children.push_back({{"group", nlohmann::json::array()}});
        // Grouped shapes all come before the loose ones, so the last child here is still the group
        // opened for this shape.
        children.back()["group"].push_back(shapeJson(shape));
    }
    // The library turns a braced list into an object only if each entry is a pair that starts with
    // a string. The extra braces therefore make "spreads" an array of one object.
    return {{"spreads", {{{"box", {0, 0, 1000, 1000}}, {"children", std::move(children)}}}}};
}

void SaveShapes(benchmark::State& state)
{
    auto const controller = MakeShapes(state.range(0));
    std::size_t size = 0;
    for (auto _ : state)
        size = SaveDocument(*controller).size();
    // The size of the last save, to compare with the length of the JSON text.
    state.counters["bytes"] = static_cast<double>(size);
}

void OpenShapes(benchmark::State& state)
{
    auto const saved = SaveDocument(*MakeShapes(state.range(0)));
    for (auto _ : state) {
        // OpenDocument is handed the bytes by move, so each round needs its own copy. That copy is
        // timed too; CopySavedShapes shows about how much it adds.
        auto bytes = saved;
        benchmark::DoNotOptimize(OpenDocument(std::move(bytes)));
    }
}

/// What any save must do at least: put its bytes into new memory.
void CopySavedShapes(benchmark::State& state)
{
    auto const saved = SaveDocument(*MakeShapes(state.range(0)));
    for (auto _ : state) {
        Kernel::Bytes copy(saved.size());
        std::memcpy(copy.data(), saved.data(), saved.size());
        benchmark::DoNotOptimize(copy.data());
    }
}

void DumpJsonShapes(benchmark::State& state)
{
    // The tree is built before the loop, so only turning it into text is timed.
    auto const json = MakeJsonShapes(state.range(0));
    std::size_t size = 0;
    for (auto _ : state)
        size = json.dump().size();
    state.counters["bytes"] = static_cast<double>(size);
}

void ParseJsonShapes(benchmark::State& state)
{
    auto const text = MakeJsonShapes(state.range(0)).dump();
    // The parsed tree is destroyed within the round, so freeing it counts as well.
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
}

void AtThreeSizes(benchmark::internal::Benchmark* benchmark)
{
    // The two larger sizes are the pair for the twelvefold limit. Real time also counts waiting
    // for work on other threads, which the CPU time of the main thread would miss.
    benchmark->Arg(2'000)->Arg(20'000)->Arg(200'000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(SaveShapes)->Apply(AtThreeSizes);
BENCHMARK(DumpJsonShapes)->Apply(AtThreeSizes);
BENCHMARK(CopySavedShapes)->Apply(AtThreeSizes);
BENCHMARK(OpenShapes)->Apply(AtThreeSizes);
BENCHMARK(ParseJsonShapes)->Apply(AtThreeSizes);

} // namespace
