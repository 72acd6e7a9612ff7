// Each should cost at most 15 times as much for ten times the glyphs in ten times the text.

#include "commands/index/DeleteIndexTopicCommand.h"
#include "commands/text/DeleteCustomFieldCommand.h"
#include "platform/story/IndexMarkGlyph.h"

#include <benchmark/benchmark.h>

namespace {

/// Times the command and its Undo on a story with a copy of the glyph in each sentence.
void DoAndUndo(benchmark::State& state, DocumentController& controller, Story::Glyph const& glyph,
               DocumentCommand const& command)
{
    Story::GlyphString text;
    for (auto count = state.range(0); count > 0; --count)
        text.Append("A sentence with ").Append(glyph.Clone()).Append(count % 10 ? " in it. " : " in it.\n");
    auto const frame = Kernel::MakeCounted<FrameTextNode>(Kernel::RectT<double>{0, 0, 500, 500});
    frame->SetText(text);
    controller.GetCurrentSpread()->AddChildBack(NodeChildListType::Main, frame);

    for (auto _ : state) {
        controller.GetQueue().Execute(command.Clone());
        controller.GetQueue().Undo();
    }
}

void DeleteCustomFieldUndo(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    controller->GetDocument()->GetCustomFieldSource().AddField("guid", "name", "a value");
    DoAndUndo(state, *controller, Story::CustomFieldGlyph("guid"), Commands::DeleteCustomFieldCommand("guid"));
}

void DeleteIndexTopicUndo(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    auto const topic = Kernel::MakeCounted<Story::IndexTopic>("topic");
    controller->GetDocument()->GetIndex().AddTopic(topic);
    DoAndUndo(state, *controller, Story::IndexMarkGlyph(topic), Commands::DeleteIndexTopicCommand({topic}));
}

BENCHMARK(DeleteCustomFieldUndo)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteIndexTopicUndo)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

} // namespace
