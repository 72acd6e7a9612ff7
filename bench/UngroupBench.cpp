// Each should cost at most 15 times as much for ten times the children.

#include "commands/shapes/UngroupNodesCommand.h"
#include "platform/document/CurvesNode.h"
#include "platform/document/GroupNode.h"
#include "platform/document/history/Storage.h"

#include <benchmark/benchmark.h>

namespace {

// The selection is set last, on the finished group, because the ungroup command is made without
// naming a node.
Kernel::Counted<DocumentController> MakeSelectedGroup(std::int64_t children)
{
    auto controller = DocumentController::Create({0, 0, 1000, 1000});
    auto const group = Kernel::MakeCounted<GroupNode>();
    controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, group);
    while (children-- > 0)
        group->AddChildBack(NodeChildListType::Main, Kernel::MakeCounted<ShapeNode>());
    controller->SetSelection(Selection::CreateWithSingleObject(group));
    return controller;
}

void UngroupUndoRedo(benchmark::State& state)
{
    auto const controller = MakeSelectedGroup(state.range(0));
    auto& queue = controller->GetQueue();
    for (auto _ : state) {
        queue.Execute(Kernel::MakeCounted<Commands::UngroupNodesCommand>());
        queue.Undo();
        queue.Redo();
        // After the Redo the group is taken apart again, so an untimed Undo restores it for the
        // next round's Execute, and the undone command is dropped from the history. The timing
        // covers one Execute, one Undo and one Redo.
        state.PauseTiming();
        queue.Undo();
        queue.ClearHistory();
        state.ResumeTiming();
    }
}

void UngroupSaveLoad(benchmark::State& state)
{
    auto const controller = MakeSelectedGroup(state.range(0));
    // Run once before the loop, so that the history being saved holds the command. Each round then
    // times saving and opening together.
    controller->GetQueue().Execute(Kernel::MakeCounted<Commands::UngroupNodesCommand>());
    for (auto _ : state)
        benchmark::DoNotOptimize(OpenDocument(SaveDocumentAndHistory(*controller)));
}

BENCHMARK(UngroupUndoRedo)->Arg(1'000)->Arg(10'000)->Arg(100'000)->MinTime(2)->Unit(benchmark::kMillisecond);
BENCHMARK(UngroupSaveLoad)->Arg(1'000)->Arg(10'000)->Arg(100'000)->MinTime(2)->Unit(benchmark::kMillisecond);

} // namespace
