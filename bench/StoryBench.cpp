// Saving, opening and exporting big stories, beside a JSON library that writes and reads the same paragraphs as an
// array of strings. Each should grow linearly with the text.

#include "commands/export/ExportStoryCommand.h"
#include "platform/document/DocumentController.h"
#include "platform/document/DocumentStructure.h"
#include "platform/document/SpreadNode.h"
#include "platform/document/TextNode.h"
#include "platform/document/history/Storage.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <unistd.h>

namespace {

constexpr char const* Latin = "The quick brown fox jumps over the lazy dog, and then it rests a while. ";
// Letters beyond ASCII, whose glyphs are counted as a story takes and lets go of them.
constexpr char const* Greek = "Η γρήγορη καφέ αλεπού πηδά πάνω από τον τεμπέλη σκύλο, και μετά ξεκουράζεται λίγο. ";

/// Plain paragraphs of about a thousand bytes, which together hold about `bytes`.
std::vector<std::string> MakeParagraphs(std::int64_t bytes, std::string const& sentence = Latin)
{
    std::string paragraph;
    while (paragraph.size() + sentence.size() < 1'000)
        paragraph += sentence;
    std::vector<std::string> paragraphs(static_cast<std::size_t>(std::max<std::int64_t>(1, bytes / 1'000)), paragraph);
    return paragraphs;
}

std::string JoinParagraphs(std::vector<std::string> const& paragraphs)
{
    std::string text;
    for (auto const& paragraph : paragraphs)
        text += paragraph + "\n";
    text.pop_back(); // the story's own closing break ends the last
    return text;
}

/// One document of `stories` frames that share the text out between them.
Kernel::Counted<DocumentController> MakeStories(std::int64_t bytes, std::int64_t stories, char const* sentence = Latin)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    auto const paragraphs = MakeParagraphs(bytes / stories, sentence);
    auto const text = JoinParagraphs(paragraphs);
    for (std::int64_t story = 0; story < stories; ++story) {
        auto const frame = Kernel::MakeCounted<FrameTextNode>(Kernel::RectT<double>{0, 0, 500, 500});
        frame->SetText(Story::GlyphString(text));
        controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, frame);
    }
    return controller;
}

void SaveStoryOf(benchmark::State& state, char const* sentence)
{
    auto const controller = MakeStories(state.range(0), state.range(1), sentence);
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveDocumentAndHistory(*controller));
}

void OpenStoryOf(benchmark::State& state, char const* sentence)
{
    auto const bytes = SaveDocumentAndHistory(*MakeStories(state.range(0), state.range(1), sentence));
    state.counters["saved bytes"] = static_cast<double>(bytes.size());
    for (auto _ : state) {
        // A host hands over the bytes that it has read; the parse beside it reads its text in place too.
        state.PauseTiming();
        auto copy = bytes;
        state.ResumeTiming();
        benchmark::DoNotOptimize(OpenDocument(std::move(copy)));
    }
}

void SaveStory(benchmark::State& state)
{
    SaveStoryOf(state, Latin);
}

void SaveGreekStory(benchmark::State& state)
{
    SaveStoryOf(state, Greek);
}

void OpenStory(benchmark::State& state)
{
    OpenStoryOf(state, Latin);
}

void OpenGreekStory(benchmark::State& state)
{
    OpenStoryOf(state, Greek);
}

nlohmann::json MakeJsonStories(std::int64_t bytes, std::int64_t stories)
{
    auto const paragraphs = MakeParagraphs(bytes / stories);
    auto all = nlohmann::json::array();
    for (std::int64_t story = 0; story < stories; ++story)
        all.push_back(paragraphs);
    return all;
}

void DumpJsonStory(benchmark::State& state)
{
    auto const json = MakeJsonStories(state.range(0), state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(json.dump());
}

void ParseJsonStory(benchmark::State& state)
{
    auto const text = MakeJsonStories(state.range(0), state.range(1)).dump();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
}

/// Exports the one story as the extension says.
void ExportStory(benchmark::State& state, char const* extension)
{
    auto const controller = MakeStories(state.range(0), 1);
    auto const frame = controller->GetCurrentSpread()->GetFirstChild();
    auto const path =
        std::filesystem::temp_directory_path() / ("corvane-story-bench-" + std::to_string(getpid()) + "." + extension);
    for (auto _ : state) {
        auto const command =
            Kernel::MakeCounted<Commands::ExportStoryCommand>(Selection::CreateWithSingleObject(frame), path.string());
        controller->GetQueue().Execute(command);
        if (command->GetExportResult() != Commands::ExportResult::Success)
            state.SkipWithError("the export failed");
    }
    std::filesystem::remove(path);
}

void ExportStoryAsText(benchmark::State& state)
{
    ExportStory(state, "txt");
}
void ExportStoryAsHtml(benchmark::State& state)
{
    ExportStory(state, "htm");
}
void ExportStoryAsEPub(benchmark::State& state)
{
    ExportStory(state, "epub");
}

/// One short story that many texts on a point show, as a stream may give it: opening, checking and letting go of the
/// document should grow linearly with the texts.
void OpenOneStoryInManyTexts(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    auto const story = Kernel::MakeCounted<Story::Story>(Story::GlyphString("shown"));
    for (std::int64_t text = 0; text < state.range(0); ++text)
        controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, Kernel::MakeCounted<ArtTextNode>(story));
    auto const saved = SaveDocument(*controller);
    for (auto _ : state) {
        auto const opened = OpenDocument(saved);
        benchmark::DoNotOptimize(FindStructuralFault(*opened->GetDocument()));
    }
}

/// A text on a point, whose box lays out every glyph with the font's shapes: Greek and Latin, so that codes of several
/// ranges are asked for. Copying the story is timed too.
void LayOutText(benchmark::State& state)
{
    auto const paragraphs = MakeParagraphs(state.range(0), std::string(Latin) + Greek);
    auto const story = Kernel::MakeCounted<Story::Story>(Story::GlyphString(JoinParagraphs(paragraphs)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Kernel::MakeCounted<ArtTextNode>(story->Clone())->GetBaseBox());
}

/// 0.1 to 30 MB in one story, and 10 MB in 10,000 stories of 1 KB.
void OfStories(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"bytes", "stories"});
    for (std::int64_t const bytes : {100'000, 1'000'000, 3'000'000, 10'000'000, 30'000'000})
        benchmark->Args({bytes, 1});
    benchmark->Args({10'000'000, 10'000})->Unit(benchmark::kMillisecond);
}

void OfOneStory(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("bytes");
    for (std::int64_t const bytes : {100'000, 1'000'000, 10'000'000})
        benchmark->Arg(bytes);
    benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK(SaveStory)->Apply(OfStories)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveGreekStory)->Apply(OfStories)->Unit(benchmark::kMillisecond);
BENCHMARK(DumpJsonStory)->Apply(OfStories)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenStory)->Apply(OfStories)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenGreekStory)->Apply(OfStories)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseJsonStory)->Apply(OfStories)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenOneStoryInManyTexts)->Arg(2'000)->Arg(6'000)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK(LayOutText)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportStoryAsText)->Apply(OfOneStory);
BENCHMARK(ExportStoryAsHtml)->Apply(OfOneStory);
BENCHMARK(ExportStoryAsEPub)->Apply(OfOneStory);

} // namespace
