// What keeps a step whole must cost what the step changes: ten times the nodes should cost at most fifteen times as
// much, a text edit as much in a long story as in a short one, and a step as much on a long history as on a short one.
// Each case times its Execute, Undo and Redo apart (the second argument: 0, 1 and 2).

#include "bench/StepTiming.h"
#include "commands/shapes/SetMarkAsDecorationCommand.h"
#include "commands/shapes/UngroupNodesCommand.h"
#include "platform/document/CurvesNode.h"
#include "platform/document/DocumentController.h"
#include "platform/document/GroupNode.h"
#include "platform/document/RasterNode.h"
#include "platform/document/selection/TextSelection.h"
#include "platform/stock/ReplaceTextCommands.h"
#include "platform/stock/TransformCommand.h"

#include <chrono>
#include <random>

using Bench::AddStory;
using Bench::Phase;
using Bench::PhasesOf;
using Bench::TimePhase;
using Kernel::Counted;
using Kernel::MakeCounted;

namespace {

void UngroupStep(benchmark::State& state)
{
    auto const group = MakeCounted<GroupNode>();
    auto const controller = Bench::MakeShapes(state.range(0), group);
    controller->SetSelection(Selection::CreateWithSingleObject(group));
    Bench::TimePhase(state, *controller, [] { return MakeCounted<Commands::UngroupNodesCommand>(); });
}

void TransformStep(benchmark::State& state)
{
    auto const controller = Bench::MakeShapes(state.range(0));
    auto const selection = Bench::SelectAll(*controller);
    Bench::TimePhase(state, *controller,
                     [&] { return MakeCounted<TransformCommand>(Geometry::Transform::Translation(5, 3), selection); });
}

void DecorationStep(benchmark::State& state)
{
    auto const controller = Bench::MakeShapes(state.range(0));
    auto const selection = Bench::SelectAll(*controller);
    Bench::TimePhase(state, *controller,
                     [&] { return MakeCounted<Commands::SetMarkAsDecorationCommand>(true, selection); });
}

/// The same marks on that many selected shapes, in a document that also holds twice as many children of groups, as
/// many instances of a symbol and a tenth as many raster layers, none of them selected, made in turn with the shapes.
void DecorationInMixedDocument(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    auto const spread = controller->GetCurrentSpread();
    auto const symbol = MakeCounted<GroupNode>();
    symbol->AddChildBack(NodeChildListType::Main, MakeCounted<ShapeNode>());
    controller->InsertSymbolAtIndex(symbol, 0);
    std::vector<Counted<Node>> shapes;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        shapes.push_back(MakeCounted<ShapeNode>());
        spread->AddChildBack(NodeChildListType::Main, shapes.back());
        auto const group = MakeCounted<GroupNode>();
        for (int child = 0; child < 2; ++child)
            group->AddChildBack(NodeChildListType::Main, MakeCounted<ShapeNode>());
        spread->AddChildBack(NodeChildListType::Main, group);
        auto const instance = MakeCounted<GroupNode>();
        spread->AddChildBack(NodeChildListType::Main, instance);
        instance->SetLinkMaster(symbol);
        if (i % 10 == 0)
            spread->AddChildBack(NodeChildListType::Main, MakeCounted<RasterNode>());
    }
    auto const selection = Selection::CreateWithNodes(shapes);
    Bench::TimePhase(state, *controller,
                     [&] { return MakeCounted<Commands::SetMarkAsDecorationCommand>(true, selection); });
}

/// One character deleted in a story of that many bytes, at its start and at its end in turn, and each phase comes
/// after an edit at the other end, which leaves the length as it is: every phase edits far from the last edit.
void TextEditStep(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    auto const frame = AddStory(*controller, state.range(0));
    auto const last = frame->GetStory().GetLength() - 1;
    bool atStart = false;
    Bench::TimePhase(
        state, *controller,
        [&] {
            auto const at = atStart ? 0 : last - 1;
            return MakeCounted<DeleteTextCommand>(SelectText(frame, {{at, at + 1}}));
        },
        [&](Bench::Phase phase) {
            if (phase == Bench::Phase::Execute)
                atStart = !atStart;
            auto& story = frame->GetMutableStory();
            auto const other = atStart ? story.GetLength() - 1 : 0;
            story.ReplaceText({story, {other, other + 1}}, Story::GlyphString("x"));
        });
}

/// One character deleted and put back in turn in the first frame of a story that runs on through that many frames,
/// each of which holds a few lines: the text after the edit moves through every later frame.
void ThreadedTextEditStep(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    auto const spread = controller->GetCurrentSpread();
    auto const first = MakeCounted<FrameTextNode>(Kernel::RectT<double>{0, 0, 200, 60});
    std::string text;
    while (static_cast<std::int64_t>(text.size()) < state.range(0) * 200)
        text += "A sentence of the story. ";
    first->SetText(Story::GlyphString(text));
    spread->AddChildBack(NodeChildListType::Main, first);
    Counted<FrameTextNode> last = first;
    for (auto count = state.range(0) - 1; count > 0; --count) {
        auto const frame = MakeCounted<FrameTextNode>(Kernel::RectT<double>{0, 0, 200, 60});
        spread->AddChildBack(NodeChildListType::Main, frame);
        frame->LinkAfter(*last);
        last = frame;
    }
    Bench::TimePhase(state, *controller, [&] { return MakeCounted<DeleteTextCommand>(SelectText(first, {{5, 6}})); });
}

/// Steps of every kind on a document of shapes, groups and a story, drawn from one seed: Execute, Undo and Redo are
/// each summed over the mix.
void MixedSteps(benchmark::State& state)
{
    for (auto _ : state) {
        auto const controller = DocumentController::Create({0, 0, 1000, 1000});
        auto const spread = controller->GetCurrentSpread();
        std::vector<Counted<Node>> shapes;
        std::vector<Counted<Node>> groups;
        for (int i = 0; i < 200; ++i) {
            auto const group = MakeCounted<GroupNode>();
            spread->AddChildBack(NodeChildListType::Main, group);
            groups.push_back(group);
            for (int j = 0; j < 10; ++j) {
                auto const shape = MakeCounted<ShapeNode>();
                group->AddChildBack(NodeChildListType::Main, shape);
                shapes.push_back(shape);
            }
        }
        auto const frame = AddStory(*controller, 20'000);

        std::minstd_rand random(7);
        auto const pick = [&](auto const& nodes) { return nodes[random() % nodes.size()]; };
        auto& queue = controller->GetQueue();
        std::array<double, 3> times{};
        for (auto step = state.range(0); step > 0; --step) {
            auto const kind = random() % 8;
            Counted<DocumentCommand> command;
            if (kind == 0 || kind == 1)
                command = MakeCounted<TransformCommand>(Geometry::Transform::Translation(1, 2),
                                                        Selection::CreateWithSingleObject(pick(shapes)));
            else if (kind == 2)
                command = MakeCounted<Commands::SetMarkAsDecorationCommand>(
                    random() % 2 == 0, Selection::CreateWithSingleObject(pick(shapes)));
            else if (kind == 3) {
                auto const at = random() % (frame->GetStory().GetLength() - 1);
                command = MakeCounted<DeleteTextCommand>(SelectText(frame, {{at, at + 1}}));
            } else if (kind == 4) {
                controller->SetSelection(Selection::CreateWithSingleObject(pick(groups)));
                command = MakeCounted<Commands::UngroupNodesCommand>();
            }
            auto const phase = command ? Bench::Phase::Execute : kind < 7 ? Bench::Phase::Undo : Bench::Phase::Redo;
            auto const start = std::chrono::steady_clock::now();
            if (phase == Bench::Phase::Execute)
                queue.Execute(command);
            else if (phase == Bench::Phase::Undo)
                queue.Undo();
            else
                queue.Redo();
            times[static_cast<std::size_t>(phase)] +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.SetIterationTime(times[static_cast<std::size_t>(state.range(1))]);
    }
}

/// Making a history of that many steps, each of which marks one node.
void LongHistory(benchmark::State& state)
{
    auto const controller = Bench::MakeShapes(1);
    auto const selection = Bench::SelectAll(*controller);
    auto& queue = controller->GetQueue();
    for (auto _ : state) {
        for (auto step = state.range(0); step > 0; --step)
            queue.Execute(MakeCounted<Commands::SetMarkAsDecorationCommand>(step % 2 == 0, selection));
        state.PauseTiming();
        queue.ClearHistory();
        state.ResumeTiming();
    }
}

BENCHMARK(UngroupStep)->Apply([](auto* bench) { Bench::PhasesOf(bench, {1'000, 10'000, 100'000}); });
BENCHMARK(TransformStep)->Apply([](auto* bench) { Bench::PhasesOf(bench, {1'000, 10'000, 100'000}); });
BENCHMARK(DecorationStep)->Apply([](auto* bench) { Bench::PhasesOf(bench, {1'000, 10'000, 100'000}); });
BENCHMARK(DecorationInMixedDocument)->Apply([](auto* bench) { Bench::Rounds(bench, {1'000, 10'000, 100'000}); });
BENCHMARK(TextEditStep)->Apply([](auto* bench) {
    Bench::PhasesOf(bench, {10'000, 100'000, 1'000'000});
    bench->Unit(benchmark::kMicrosecond);
});
BENCHMARK(ThreadedTextEditStep)->Apply([](auto* bench) { Bench::PhasesOf(bench, {10, 100, 1'000}); });
BENCHMARK(MixedSteps)->Apply([](auto* bench) { Bench::PhasesOf(bench, {1'000}); });
BENCHMARK(LongHistory)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace
