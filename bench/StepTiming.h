#pragma once

#include "platform/document/CurvesNode.h"
#include "platform/document/DocumentController.h"
#include "platform/document/TextNode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <string>

namespace Bench {

/// The phases of a step, which a case times apart: its second argument.
enum class Phase : std::size_t
{
    Execute = 0,
    Undo = 1,
    Redo = 2,
};

/// Times one phase of the step that `make` gives, again and again on the same document; `before` runs untimed before
/// each phase.
inline void TimePhase(
    benchmark::State& state, DocumentController& controller,
    std::function<Kernel::Counted<DocumentCommand>()> const& make,
    std::function<void(Phase)> const& before = [](Phase) {})
{
    auto& queue = controller.GetQueue();
    auto const phase = state.range(1);
    // One untimed round first, so that what the document builds once and keeps, such as a look-up, is not counted.
    queue.Execute(make());
    queue.Undo();
    queue.ClearHistory();
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        std::array<Clock::duration, 3> times{};
        auto const time = [&](Phase which, auto&& work) {
            before(which);
            auto const start = Clock::now();
            work();
            times[static_cast<std::size_t>(which)] = Clock::now() - start;
        };
        time(Phase::Execute, [&] { queue.Execute(make()); });
        time(Phase::Undo, [&] { queue.Undo(); });
        time(Phase::Redo, [&] { queue.Redo(); });
        queue.Undo();
        queue.ClearHistory();
        state.SetIterationTime(std::chrono::duration<double>(times[static_cast<std::size_t>(phase)]).count());
    }
}

/// Each size with each phase, timed by hand.
inline void PhasesOf(benchmark::internal::Benchmark* bench, std::initializer_list<std::int64_t> sizes,
                     benchmark::TimeUnit unit = benchmark::kMillisecond)
{
    for (auto const size : sizes) {
        for (std::int64_t phase = 0; phase < 3; ++phase)
            bench->Args({size, phase});
    }
    bench->UseManualTime()->Unit(unit);
}

/// Registers the case at each size and phase. What is not timed (the other phases, the clean-up) may cost far more
/// than the phase, so each runs a fixed count of rounds, `rounds` or else fewer at larger sizes, rather than until the
/// phase has taken long enough.
template <class Case>
void AddPhases(std::string const& name, Case run, std::initializer_list<std::int64_t> sizes,
               benchmark::TimeUnit unit = benchmark::kMillisecond, std::int64_t rounds = 0)
{
    for (auto const size : sizes) {
        for (std::int64_t phase = 0; phase < 3; ++phase)
            benchmark::RegisterBenchmark(name.c_str(), run)
                ->Args({size, phase})
                ->Iterations(rounds > 0 ? rounds : std::clamp<std::int64_t>(50'000 / size, 3, 200))
                ->UseManualTime()
                ->Unit(unit);
    }
}

/// PhasesOf with a few rounds each, for steps whose document takes long to build: a round holds all three phases.
inline void Rounds(benchmark::internal::Benchmark* bench, std::initializer_list<std::int64_t> sizes,
                   std::int64_t rounds = 7)
{
    PhasesOf(bench, sizes);
    bench->Iterations(rounds);
}

/// A document of that many shapes, on its spread or in the given holder, which goes on the spread.
inline Kernel::Counted<DocumentController> MakeShapes(std::int64_t count, Kernel::Counted<Node> const& parent = nullptr)
{
    auto controller = DocumentController::Create({0, 0, 1000, 1000});
    Node* const holder = parent ? parent.Get() : controller->GetCurrentSpread().Get();
    if (parent)
        controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, parent);
    while (count-- > 0)
        holder->AddChildBack(NodeChildListType::Main, Kernel::MakeCounted<ShapeNode>());
    return controller;
}

/// The children of the spread.
inline Kernel::Counted<Selection const> SelectAll(DocumentController const& controller)
{
    std::vector<Kernel::Counted<Node>> nodes;
    for (Node* node = controller.GetCurrentSpread()->GetFirstChild(NodeChildListType::Main); node;
         node = node->GetNextSibling())
        nodes.emplace_back(node);
    return Selection::CreateWithNodes(nodes);
}

/// A story of about that many bytes, in paragraphs of a thousand, in a frame on the current spread.
inline Kernel::Counted<FrameTextNode> AddStory(DocumentController& controller, std::int64_t bytes)
{
    std::string text;
    while (static_cast<std::int64_t>(text.size()) < bytes)
        text += text.size() % 1000 < 990 ? "A sentence of the story. " : "The end of a paragraph.\n";
    auto const frame = Kernel::MakeCounted<FrameTextNode>(Kernel::RectT<double>{0, 0, 500, 500});
    frame->SetText(Story::GlyphString(text));
    controller.GetCurrentSpread()->AddChildBack(NodeChildListType::Main, frame);
    return frame;
}

} // namespace Bench
