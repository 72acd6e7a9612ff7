#pragma once

// Times the phases of one kind of step apart, so that a benchmark shows how Execute, Undo and Redo each grow.

#include "platform/document/DocumentController.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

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

/// Each size with each phase: the second argument is 0, 1 or 2.
inline void PhasesOf(benchmark::internal::Benchmark* bench, std::initializer_list<std::int64_t> sizes)
{
    for (auto const size : sizes) {
        for (std::int64_t phase = 0; phase < 3; ++phase)
            bench->Args({size, phase});
    }
    bench->UseManualTime()->Unit(benchmark::kMillisecond);
}
