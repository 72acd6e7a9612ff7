#pragma once

// What the benchmarks of single steps share: timing Execute, Undo and Redo of one command apart, and the documents.

#include "platform/document/DocumentController.h"
#include "platform/document/TextNode.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <functional>
#include <initializer_list>

namespace Bench {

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

/// Each size in each of the three phases.
inline void PhasesOf(benchmark::internal::Benchmark* bench, std::initializer_list<std::int64_t> sizes,
                     benchmark::TimeUnit unit = benchmark::kMillisecond)
{
    for (auto const size : sizes) {
        for (std::int64_t phase = 0; phase < 3; ++phase)
            bench->Args({size, phase});
    }
    bench->UseManualTime()->Unit(unit);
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
