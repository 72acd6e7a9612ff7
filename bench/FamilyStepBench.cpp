// A step of each family must cost what it changes, not what it leaves alone: the symbols, index topics, custom
// fields, styles and view points beside the one it edits, and text that shows nothing of the edit. Each case takes a
// document whose untouched part grows tenfold from size to size; deleting a symbol grows with its instances instead.
// Each times its Execute, Undo and Redo apart (the second argument: 0, 1 and 2).

#include "commands/index/DeleteIndexTopicCommand.h"
#include "commands/index/RenameIndexTopicCommand.h"
#include "commands/settings/AddViewPointCommand.h"
#include "commands/shapes/DeleteSymbolCommand.h"
#include "commands/text/DeleteCustomFieldCommand.h"
#include "platform/document/CurvesNode.h"
#include "platform/document/GroupNode.h"
#include "platform/stock/AddIndexTopicCommand.h"
#include "platform/stock/DetachSymbolCommand.h"
#include "platform/stock/SetCustomFieldValueCommand.h"
#include "platform/stock/TextStyleCommand.h"
#include "platform/story/IndexMarkGlyph.h"

#include "bench/StepTiming.h"

#include <cstdio>

using Bench::AddStory;
using Bench::Phase;
using Bench::PhasesOf;
using Bench::TimePhase;
using Kernel::Counted;
using Kernel::MakeCounted;

namespace {

/// Names that sort as they count.
Kernel::String Numbered(char const* prefix, std::int64_t number)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s %07lld", prefix, static_cast<long long>(number));
    return name;
}

/// A symbol with that many instances on the current spread.
Counted<Node> AddSymbol(DocumentController& controller, std::int64_t instances)
{
    auto const symbol = MakeCounted<GroupNode>();
    symbol->AddChildBack(NodeChildListType::Main, MakeCounted<ShapeNode>());
    controller.InsertSymbolAtIndex(symbol, 0);
    auto const spread = controller.GetCurrentSpread();
    for (auto count = instances; count > 0; --count) {
        auto const instance = MakeCounted<GroupNode>();
        spread->AddChildBack(NodeChildListType::Main, instance);
        instance->SetLinkMaster(symbol);
    }
    return symbol;
}

void DeleteSymbolStep(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    auto const symbol = AddSymbol(*controller, state.range(0));
    TimePhase(state, *controller, [&] { return MakeCounted<Commands::DeleteSymbolCommand>(symbol); });
}

void DetachSymbolStep(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    AddSymbol(*controller, state.range(0));
    Counted<Node> const instance = controller->GetCurrentSpread()->GetLastChild(NodeChildListType::Main);
    auto const selection = Selection::CreateWithSingleObject(instance);
    TimePhase(state, *controller, [&] { return MakeCounted<DetachSymbolCommand>(selection); });
}

/// An index of that many topics at the top, and their handles in the order of their names.
std::vector<Counted<Story::IndexTopic const>> AddTopics(DocumentController& controller, std::int64_t count)
{
    std::vector<Counted<Story::IndexTopic const>> topics;
    auto& index = controller.GetDocument()->GetIndex();
    for (std::int64_t number = 0; number < count; ++number) {
        topics.push_back(MakeCounted<Story::IndexTopic>(Numbered("Topic", number)));
        index.AddTopic(topics.back());
    }
    return topics;
}

void AddIndexTopicStep(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    AddTopics(*controller, state.range(0));
    TimePhase(state, *controller, [] { return MakeCounted<AddIndexTopicCommand>(std::vector<Kernel::String>{"New"}); });
}

/// Building an index of that many topics, outside any step.
void BuildIndex(benchmark::State& state)
{
    Counted<DocumentController> controller;
    for (auto _ : state) {
        state.PauseTiming();
        controller = DocumentController::Create({0, 0, 1000, 1000}); // the one before goes, untimed
        state.ResumeTiming();
        AddTopics(*controller, state.range(0));
    }
}

void RenameIndexTopicStep(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    auto const topic = AddTopics(*controller, state.range(0))[static_cast<std::size_t>(state.range(0) / 2)];
    TimePhase(state, *controller, [&] { return MakeCounted<Commands::RenameIndexTopicCommand>(topic, "Renamed"); });
}

void DeleteIndexTopicStep(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    auto const topic = AddTopics(*controller, state.range(0))[static_cast<std::size_t>(state.range(0) / 2)];
    TimePhase(state, *controller, [&] {
        return MakeCounted<Commands::DeleteIndexTopicCommand>(std::vector<Counted<Story::IndexTopic const>>{topic});
    });
}

/// Before each phase, one character of the story replaced at its end, which leaves its length as it is.
auto EditAtEnd(Counted<FrameTextNode> const& frame)
{
    return [frame](Phase) {
        auto& story = frame->GetMutableStory();
        auto const last = story.GetLength() - 1;
        story.ReplaceText({story, {last - 1, last}}, Story::GlyphString("y"));
    };
}

/// Deleting the topic, each phase after an edit at the end of the frame's story.
void TimeDeletingTopic(benchmark::State& state, DocumentController& controller,
                       Counted<Story::IndexTopic const> const& topic, Counted<FrameTextNode> const& frame)
{
    TimePhase(
        state, controller,
        [&] {
            return MakeCounted<Commands::DeleteIndexTopicCommand>(std::vector<Counted<Story::IndexTopic const>>{topic});
        },
        EditAtEnd(frame));
}

/// A topic among a few, in a story of that many bytes after an edit, with `marks` marks of its own spread over the
/// text.
void DeleteIndexTopicInText(benchmark::State& state, int marks)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    auto const topic = AddTopics(*controller, 10)[5];
    auto const frame = AddStory(*controller, state.range(0));
    auto& story = frame->GetMutableStory();
    for (int mark = 0; mark < marks; ++mark) {
        auto const at = story.GetLength() * static_cast<std::size_t>(mark) / static_cast<std::size_t>(marks);
        story.ReplaceText({story, {at, at}}, Story::GlyphString(MakeCounted<Story::IndexMarkGlyph>(topic)));
    }
    TimeDeletingTopic(state, *controller, topic, frame);
}

void DeleteUnmarkedIndexTopicInText(benchmark::State& state)
{
    DeleteIndexTopicInText(state, 0);
}

void DeleteMarkedIndexTopicInText(benchmark::State& state)
{
    DeleteIndexTopicInText(state, 10);
}

void AddFields(DocumentController& controller, std::int64_t count)
{
    auto& source = controller.GetDocument()->GetCustomFieldSource();
    for (std::int64_t number = 0; number < count; ++number)
        source.AddField(Numbered("Field", number), "name", "value");
}

/// A field that no text shows, beside a story of that many bytes after an edit.
void DeleteCustomFieldStep(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    AddFields(*controller, 10);
    auto const frame = AddStory(*controller, state.range(0));
    TimePhase(
        state, *controller, [] { return MakeCounted<Commands::DeleteCustomFieldCommand>(Numbered("Field", 5)); },
        EditAtEnd(frame));
}

void SetCustomFieldValueStep(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    AddFields(*controller, state.range(0));
    auto const field = Numbered("Field", state.range(0) / 2);
    TimePhase(state, *controller, [&] { return MakeCounted<SetCustomFieldValueCommand>(field, "another"); });
}

/// A field that no text shows, among a few, beside that many frames of a little text each.
void SetCustomFieldValueBesideFrames(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    AddFields(*controller, 10);
    for (auto count = state.range(0); count > 0; --count)
        AddStory(*controller, 100);
    TimePhase(state, *controller, [] { return MakeCounted<SetCustomFieldValueCommand>(Numbered("Field", 5), "x"); });
}

/// A field that no text shows, among a few, beside that many frames of a little text each.
void DeleteCustomFieldBesideFrames(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    AddFields(*controller, 10);
    for (auto count = state.range(0); count > 0; --count)
        AddStory(*controller, 100);
    TimePhase(state, *controller, [] { return MakeCounted<Commands::DeleteCustomFieldCommand>(Numbered("Field", 5)); });
}

/// A topic without marks, among a few, beside that many frames of a little text each, after an edit of one of them.
void DeleteIndexTopicBesideFrames(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    auto const topic = AddTopics(*controller, 10)[5];
    Counted<FrameTextNode> frame;
    for (auto count = state.range(0); count > 0; --count)
        frame = AddStory(*controller, 100);
    TimeDeletingTopic(state, *controller, topic, frame);
}

void TextStyleStep(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    auto& sheet = controller->GetTextStyleSheet();
    for (std::int64_t number = 0; number < state.range(0); ++number)
        sheet.SetStyle(MakeCounted<Story::Style>(Numbered("Style", number), Story::Style::Type::Paragraph));
    auto const name = Numbered("Style", state.range(0) / 2);
    auto const style = MakeCounted<Story::Style>(name, Story::Style::Type::Paragraph);
    TimePhase(state, *controller, [&] { return TextStyleCommand::MakeSetStyle(name, style); });
}

void AddViewPointStep(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    std::vector<ViewPointData> viewPoints;
    for (std::int64_t number = 0; number < state.range(0); ++number)
        viewPoints.push_back({Numbered("View", number), {1, 2}, 2});
    controller->GetDocument()->SetViewPoints(std::move(viewPoints));
    TimePhase(state, *controller, [] {
        return MakeCounted<Commands::AddViewPointCommand>(ViewPointData{"New", {3, 4}, 1});
    });
}

// A few rounds of the larger cases: each round runs every phase, and the build before the change takes seconds for
// them.
BENCHMARK(DeleteSymbolStep)->Apply([](auto* bench) { PhasesOf(bench, {1'000, 10'000, 100'000}); }) -> Iterations(3);
BENCHMARK(DetachSymbolStep)->Apply([](auto* bench) {
    PhasesOf(bench, {1'000, 10'000, 100'000}, benchmark::kMicrosecond);
});
BENCHMARK(AddIndexTopicStep)->Apply([](auto* bench) {
    PhasesOf(bench, {1'000, 10'000, 100'000}, benchmark::kMicrosecond);
});
BENCHMARK(BuildIndex)->Arg(300)->Arg(3'000)->Arg(30'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RenameIndexTopicStep)->Apply([](auto* bench) {
    PhasesOf(bench, {1'000, 10'000, 100'000}, benchmark::kMicrosecond);
});
BENCHMARK(DeleteIndexTopicStep)->Apply([](auto* bench) {
    PhasesOf(bench, {1'000, 10'000, 100'000}, benchmark::kMicrosecond);
});
BENCHMARK(DeleteUnmarkedIndexTopicInText)
    ->Apply([](auto* bench) {
        PhasesOf(bench, {100'000, 1'000'000, 10'000'000});
    }) -> Iterations(5);
BENCHMARK(DeleteMarkedIndexTopicInText)->Apply([](auto* bench) {
                                           PhasesOf(bench, {100'000, 1'000'000, 10'000'000});
                                       }) -> Iterations(5);
BENCHMARK(DeleteCustomFieldStep)->Apply([](auto* bench) {
                                    PhasesOf(bench, {100'000, 1'000'000, 10'000'000});
                                }) -> Iterations(5);
BENCHMARK(SetCustomFieldValueStep)->Apply([](auto* bench) {
    PhasesOf(bench, {1'000, 10'000, 100'000}, benchmark::kMicrosecond);
});
BENCHMARK(SetCustomFieldValueBesideFrames)->Apply([](auto* bench) {
    PhasesOf(bench, {100, 1'000, 10'000}, benchmark::kMicrosecond);
});
// A fixed count of rounds: Undo and Redo take little beside the build before the change's Execute.
BENCHMARK(DeleteCustomFieldBesideFrames)
    ->Apply([](auto* bench) {
        PhasesOf(bench, {100, 1'000, 10'000}, benchmark::kMicrosecond);
    }) -> Iterations(50);
BENCHMARK(DeleteIndexTopicBesideFrames)
    ->Apply([](auto* bench) {
        PhasesOf(bench, {100, 1'000, 10'000}, benchmark::kMicrosecond);
    }) -> Iterations(50);
BENCHMARK(TextStyleStep)->Apply([](auto* bench) {
    PhasesOf(bench, {1'000, 10'000, 100'000}, benchmark::kMicrosecond);
});
BENCHMARK(AddViewPointStep)->Apply([](auto* bench) { PhasesOf(bench, {100, 1'000, 10'000}, benchmark::kMicrosecond); });

} // namespace
