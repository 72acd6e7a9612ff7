// Steps beside much that they leave alone, or that move a growing part of the document: spreads beside the one set
// up for export, settings on a document of many spreads, nested groups dissolved beside many shapes, and index topics
// and links beside many others. Each case times its Execute, Undo and Redo apart (the second argument: 0, 1 and 2).

#include "bench/IndexDocument.h"
#include "bench/StepTiming.h"
#include "commands/index/AddIndexCrossReferenceCommand.h"
#include "commands/index/DeleteIndexCrossReferenceCommand.h"
#include "commands/index/DeleteIndexTopicCommand.h"
#include "commands/index/RenameIndexTopicCommand.h"
#include "commands/index/ReparentIndexCrossReferenceCommand.h"
#include "commands/index/ReparentIndexTopicCommand.h"
#include "commands/index/SetIndexTopicSortCommand.h"
#include "commands/settings/AddPressureProfileCommand.h"
#include "commands/settings/AddViewPointCommand.h"
#include "commands/settings/AssistantExportSetupCommand.h"
#include "commands/settings/PageManagementCommands.h"
#include "commands/settings/SetArtboardPropertiesCommand.h"
#include "commands/settings/SetFillScaleWithObjectCommands.h"
#include "commands/settings/SetGuidesFillCommand.h"
#include "commands/settings/SetLineDescriptorCommand.h"
#include "commands/settings/SetReflowPagesSettingCommand.h"
#include "commands/settings/SetScaleLineStyleCommand.h"
#include "commands/settings/SetScaleOverrideFlagsCommand.h"
#include "commands/settings/SuspendPreviewCommand.h"
#include "commands/shapes/UngroupAllNodesCommand.h"
#include "platform/document/ArtboardNode.h"
#include "platform/document/GroupNode.h"
#include "platform/document/SlicePage.h"
#include "platform/stock/AddIndexTopicCommand.h"
#include "platform/stock/ExportableCommands.h"

using Kernel::Counted;
using Kernel::MakeCounted;

namespace {

using Bench::LinkedIndex;
using Bench::PhasesOf;
using Bench::TimePhase;

/// A named document of that many spreads, each with a slice page, set up already unless `fresh` says otherwise.
Counted<DocumentController> MakeSpreads(std::int64_t count, bool (*fresh)(std::int64_t each, std::int64_t count))
{
    auto controller = DocumentController::Create({0, 0, 1000, 1000});
    auto const& document = controller->GetDocument();
    document->SetUserDescription("Spreads");
    for (std::int64_t each = 1; each < count; ++each)
        document->AddChildBack(NodeChildListType::Main, MakeCounted<SpreadNode>(Kernel::RectT<double>{0, 0, 100, 100}));
    std::int64_t each = 0;
    for (auto const& spread : document->GetSpreads()) {
        spread->SetSlicePage(MakeCounted<SlicePage>());
        spread->GetSlicePage()->SetExportSetUp(!fresh(each++, count));
    }
    return controller;
}

/// Every spread is set up.
void ExportSetupAll(benchmark::State& state)
{
    auto const controller = MakeSpreads(state.range(0), [](std::int64_t, std::int64_t) { return true; });
    TimePhase(state, *controller, [] { return MakeCounted<Commands::AssistantExportSetupCommand>(); });
}

/// The middle spread alone needs set-up.
void ExportSetupOne(benchmark::State& state)
{
    auto const controller =
        MakeSpreads(state.range(0), [](std::int64_t each, std::int64_t count) { return each == count / 2; });
    TimePhase(state, *controller, [] { return MakeCounted<Commands::AssistantExportSetupCommand>(); });
}

/// The same, where before each step the last spread has left the document and come back, as when the user has just
/// added a spread: the step finds the list of spreads changed since it was last counted.
void ExportSetupOneAfterAnEdit(benchmark::State& state)
{
    auto const controller =
        MakeSpreads(state.range(0), [](std::int64_t each, std::int64_t count) { return each == count / 2; });
    auto const& document = controller->GetDocument();
    TimePhase(
        state, *controller, [] { return MakeCounted<Commands::AssistantExportSetupCommand>(); },
        [&](Bench::Phase phase) {
            if (phase == Bench::Phase::Execute)
                document->AddChildBack(NodeChildListType::Main, document->GetLastChild()->RemoveFromParent());
        });
}

/// A setting of the document, each time another value, on a document of that many spreads.
template <class Make>
void TimeSetting(benchmark::State& state, Make make)
{
    auto const controller = MakeSpreads(state.range(0), [](std::int64_t, std::int64_t) { return false; });
    bool flip = false;
    TimePhase(state, *controller, [&] {
        flip = !flip;
        return make(flip);
    });
}

void GuidesFillOnSpreads(benchmark::State& state)
{
    TimeSetting(state, [](bool flip) {
        return MakeCounted<Commands::SetGuidesFillCommand>(
            MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{flip ? 1.0F : 0.0F, 0, 0}));
    });
}

void ReflowPagesOnSpreads(benchmark::State& state)
{
    TimeSetting(state, [](bool flip) { return MakeCounted<Commands::SetReflowPagesSettingCommand>(flip); });
}

void ScaleOverrideOnSpreads(benchmark::State& state)
{
    TimeSetting(state, [](bool flip) { return MakeCounted<Commands::SetScaleOverrideFlagsCommand>(flip); });
}

void ViewPointOnSpreads(benchmark::State& state)
{
    TimeSetting(state, [](bool) { return MakeCounted<Commands::AddViewPointCommand>(ViewPointData{"View", {1, 2}}); });
}

void PressureProfileOnSpreads(benchmark::State& state)
{
    TimeSetting(state, [](bool) {
        return MakeCounted<Commands::AddPressureProfileCommand>(MakeCounted<Geometry::CurveDbl>());
    });
}

// The page management twins are not stacked: only their Execute is timed.
void AnchorPagesOnSpreads(benchmark::State& state)
{
    TimeSetting(state, [](bool flip) { return MakeCounted<Commands::SetAnchorPagesSettingCommand>(flip); });
}

void MasterMigrateOnSpreads(benchmark::State& state)
{
    TimeSetting(state, [](bool flip) {
        return MakeCounted<Commands::SetMasterMigratePagesSettingCommand>(static_cast<MasterMigrationStrategy>(flip));
    });
}

void SuspendPreviewOnSpreads(benchmark::State& state)
{
    TimeSetting(state, [](bool) { return MakeCounted<Commands::SuspendPreviewCommand>([] {}); });
}

/// That many spreads of a painted shape and an artboard each, as TimeSetting makes them, with the middle spread
/// current: a step on what lies there leaves every other spread alone.
struct SpreadsOfShapes
{
    Counted<DocumentController> controller;
    Counted<SpreadNode> middle;
    Counted<ShapeNode> shape;
    Counted<ArtboardNode> artboard;

    explicit SpreadsOfShapes(std::int64_t count)
        : controller(MakeSpreads(count, [](std::int64_t, std::int64_t) { return false; }))
    {
        for (auto const& spread : controller->GetDocument()->GetSpreads()) {
            auto const each = MakeCounted<ShapeNode>(ShapeNode::Kind::Rectangle, Kernel::RectT<double>{10, 10, 20, 20});
            auto const line = MakeCounted<Renderer::LineStyleDescriptor>(MakeCounted<Renderer::LineStyle>(0.7));
            each->SetLineStyleDescriptor(line);
            each->SetPenFillDescriptor(MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{}));
            each->SetBrushFillDescriptor(MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{1, 0.5F, 0}));
            spread->AddChildBack(NodeChildListType::Main, each);
            auto const board = MakeCounted<ArtboardNode>(Kernel::RectT<double>{30, 30, 80, 70});
            spread->AddChildBack(NodeChildListType::Main, board);
            if (spread->GetIndexInList() == static_cast<std::size_t>(count / 2)) {
                middle = spread;
                shape = each;
                artboard = board;
            }
        }
        controller->SetCurrentSpread(middle);
    }

    /// Times the step on the selection of that node, made again before each phase.
    void Time(benchmark::State& state, Counted<Node> const& selected,
              std::function<Counted<DocumentCommand>(bool flip)> const& make)
    {
        auto const selection = Selection::CreateWithSingleObject(selected);
        bool flip = false;
        TimePhase(
            state, *controller,
            [&] {
                flip = !flip;
                return make(flip);
            },
            [&](Bench::Phase) { controller->SetSelection(selection); });
    }
};

void LineDescriptorOnSpreads(benchmark::State& state)
{
    SpreadsOfShapes spreads(state.range(0));
    spreads.Time(state, spreads.shape, [](bool flip) {
        auto const line = MakeCounted<Renderer::LineStyleDescriptor>(MakeCounted<Renderer::LineStyle>(flip ? 2 : 3));
        return MakeCounted<Commands::SetLineDescriptorCommand>(line, 0);
    });
}

void ScaleLineStyleOnSpreads(benchmark::State& state)
{
    SpreadsOfShapes spreads(state.range(0));
    spreads.Time(state, spreads.shape, [](bool flip) { return MakeCounted<Commands::SetScaleLineStyleCommand>(flip); });
}

void BrushFillScaleOnSpreads(benchmark::State& state)
{
    SpreadsOfShapes spreads(state.range(0));
    spreads.Time(state, spreads.shape,
                 [](bool flip) { return MakeCounted<Commands::SetBrushFillScaleWithObjectCommand>(flip); });
}

void PenFillScaleOnSpreads(benchmark::State& state)
{
    SpreadsOfShapes spreads(state.range(0));
    spreads.Time(state, spreads.shape,
                 [](bool flip) { return MakeCounted<Commands::SetPenFillScaleWithObjectCommand>(flip); });
}

void ArtboardPropertiesOnSpreads(benchmark::State& state)
{
    SpreadsOfShapes spreads(state.range(0));
    spreads.Time(state, spreads.artboard, [](bool flip) {
        auto const command = MakeCounted<Commands::SetArtboardPropertiesCommand>();
        command->SetDimensions({flip ? 60.0 : 50.0, 40});
        return command;
    });
}

/// The export settings of the middle spread's slice page.
void ExportFilenameOnSpreads(benchmark::State& state)
{
    SpreadsOfShapes spreads(state.range(0));
    spreads.Time(state, spreads.middle, [&](bool flip) {
        return MakeCounted<SetExportableFilenameCommand>(flip ? "a" : "b", spreads.middle->GetSlicePage());
    });
}

void ExportIncludeOnSpreads(benchmark::State& state)
{
    SpreadsOfShapes spreads(state.range(0));
    spreads.Time(state, spreads.middle, [&](bool flip) {
        return MakeCounted<SetExportableIncludeCommand>(flip, spreads.middle->GetSlicePage());
    });
}

/// A grid of that many artboards of 100 by 80, a hundred to a row, whose middle one grows to 150 by 120, so that every
/// row below moves down.
void ArtboardPushesRowsBelow(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 1000, 1000});
    std::vector<Counted<ArtboardNode>> grid;
    for (std::int64_t each = 0; each < state.range(0); ++each) {
        double const left = static_cast<double>(each % 100) * 120;
        double const top = static_cast<double>(each / 100) * 100;
        grid.push_back(MakeCounted<ArtboardNode>(Kernel::RectT<double>{left, top, left + 100, top + 80}));
        controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, grid.back());
    }
    controller->SetSelection(Selection::CreateWithSingleObject(grid[grid.size() / 2 + 50]));
    TimePhase(state, *controller, [] {
        auto const command = MakeCounted<Commands::SetArtboardPropertiesCommand>();
        command->SetDimensions({150, 120});
        command->SetAnchorType(SpatialAnchor::TopLeft);
        return command;
    });
}

/// A chain of that many nested groups, each holding a shape and the next, beside ten thousand shapes.
void UngroupAllChain(benchmark::State& state)
{
    auto const controller = Bench::MakeShapes(10'000);
    auto const outer = MakeCounted<GroupNode>();
    controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, outer);
    Node* holder = outer.Get();
    for (auto depth = state.range(0); depth > 0; --depth) {
        holder->AddChildBack(NodeChildListType::Main, MakeCounted<ShapeNode>());
        if (depth > 1) {
            auto const inner = MakeCounted<GroupNode>();
            holder->AddChildBack(NodeChildListType::Main, inner);
            holder = inner.Get();
        }
    }
    auto const selection = Selection::CreateWithSingleObject(outer);
    TimePhase(
        state, *controller, [] { return MakeCounted<Commands::UngroupAllNodesCommand>(); },
        [&](Bench::Phase phase) {
            if (phase == Bench::Phase::Execute)
                controller->SetSelection(selection);
        });
}

/// A topic at the top moves below another, among that many topics.
void ReparentIndexTopicStep(benchmark::State& state)
{
    LinkedIndex const index(state.range(0), false);
    auto const& topic = index.Middle();
    auto const& parent = index.topics.front();
    TimePhase(state, *index.controller,
              [&] { return MakeCounted<Commands::ReparentIndexTopicCommand>(topic, parent); });
}

/// Building an index of that many links, outside any step.
void BuildIndexLinks(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LinkedIndex(state.range(0), true).topics.size());
}

void DeleteIndexLinkStep(benchmark::State& state)
{
    LinkedIndex const index(state.range(0), true);
    auto const& topic = index.Middle();
    auto const& related = index.topics[index.topics.size() / 2 + 1];
    TimePhase(state, *index.controller,
              [&] { return MakeCounted<Commands::DeleteIndexCrossReferenceCommand>(topic, related); });
}

void ReparentIndexLinkStep(benchmark::State& state)
{
    LinkedIndex const index(state.range(0), true);
    auto const& topic = index.Middle();
    auto const& related = index.topics[index.topics.size() / 2 + 1];
    auto const& other = index.topics.front();
    TimePhase(state, *index.controller,
              [&] { return MakeCounted<Commands::ReparentIndexCrossReferenceCommand>(topic, related, other); });
}

void AddIndexLinkStep(benchmark::State& state)
{
    LinkedIndex const index(state.range(0), true);
    auto const& topic = index.Middle();
    auto const& other = index.topics.front();
    TimePhase(state, *index.controller,
              [&] { return MakeCounted<Commands::AddIndexCrossReferenceCommand>(topic, other); });
}

/// The other steps on a topic, beside the links.
void ReparentLinkedTopicStep(benchmark::State& state)
{
    LinkedIndex const index(state.range(0), true);
    auto const& topic = index.Middle();
    auto const& parent = index.topics.front();
    TimePhase(state, *index.controller,
              [&] { return MakeCounted<Commands::ReparentIndexTopicCommand>(topic, parent); });
}

void RenameLinkedTopicStep(benchmark::State& state)
{
    LinkedIndex const index(state.range(0), true);
    auto const& topic = index.Middle();
    TimePhase(state, *index.controller,
              [&] { return MakeCounted<Commands::RenameIndexTopicCommand>(topic, "Renamed"); });
}

void SortLinkedTopicStep(benchmark::State& state)
{
    LinkedIndex const index(state.range(0), true);
    auto const& topic = index.Middle();
    TimePhase(state, *index.controller,
              [&] { return MakeCounted<Commands::SetIndexTopicSortCommand>(topic, "Sorted"); });
}

void DeleteLinkedTopicStep(benchmark::State& state)
{
    LinkedIndex const index(state.range(0), true);
    auto const& topic = index.Middle();
    TimePhase(state, *index.controller, [&] {
        return MakeCounted<Commands::DeleteIndexTopicCommand>(std::vector<Counted<Story::IndexTopic const>>{topic});
    });
}

void AddTopicBesideLinksStep(benchmark::State& state)
{
    LinkedIndex const index(state.range(0), true);
    TimePhase(state, *index.controller,
              [] { return MakeCounted<AddIndexTopicCommand>(std::vector<Kernel::String>{"New"}); });
}

/// A few rounds each, since a round holds all three phases and the build before these steps spent seconds on one.
void LayoutRounds(benchmark::internal::Benchmark* bench, std::initializer_list<std::int64_t> sizes,
                  std::int64_t rounds = 7)
{
    PhasesOf(bench, sizes);
    bench->Iterations(rounds);
}

BENCHMARK(ExportSetupAll)->Apply([](auto* bench) { LayoutRounds(bench, {100, 1'000, 10'000}, 3); });
BENCHMARK(ExportSetupOne)->Apply([](auto* bench) { LayoutRounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(ExportSetupOneAfterAnEdit)->Apply([](auto* bench) { LayoutRounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(GuidesFillOnSpreads)->Apply([](auto* bench) { LayoutRounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(ReflowPagesOnSpreads)->Apply([](auto* bench) { LayoutRounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(ScaleOverrideOnSpreads)->Apply([](auto* bench) { LayoutRounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(ViewPointOnSpreads)->Apply([](auto* bench) { LayoutRounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(PressureProfileOnSpreads)->Apply([](auto* bench) { LayoutRounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(AnchorPagesOnSpreads)->Apply([](auto* bench) { LayoutRounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(MasterMigrateOnSpreads)->Apply([](auto* bench) { LayoutRounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(SuspendPreviewOnSpreads)->Apply([](auto* bench) { LayoutRounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(LineDescriptorOnSpreads)->Apply([](auto* bench) { LayoutRounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(ScaleLineStyleOnSpreads)->Apply([](auto* bench) { LayoutRounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(BrushFillScaleOnSpreads)->Apply([](auto* bench) { LayoutRounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(PenFillScaleOnSpreads)->Apply([](auto* bench) { LayoutRounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(ArtboardPropertiesOnSpreads)->Apply([](auto* bench) { LayoutRounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(ExportFilenameOnSpreads)->Apply([](auto* bench) { LayoutRounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(ExportIncludeOnSpreads)->Apply([](auto* bench) { LayoutRounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(ArtboardPushesRowsBelow)->Apply([](auto* bench) { LayoutRounds(bench, {200, 2'000, 20'000}, 3); });
BENCHMARK(UngroupAllChain)->Apply([](auto* bench) { LayoutRounds(bench, {2, 20, 200}, 3); });
BENCHMARK(ReparentIndexTopicStep)->Apply([](auto* bench) { LayoutRounds(bench, {1'000, 10'000, 100'000}); });
// Links beside 100,000 others took main's build minutes to make, so these stop at 30,000.
BENCHMARK(BuildIndexLinks)->Arg(300)->Arg(3'000)->Arg(30'000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteIndexLinkStep)->Apply([](auto* bench) { LayoutRounds(bench, {300, 3'000, 30'000}); });
BENCHMARK(ReparentIndexLinkStep)->Apply([](auto* bench) { LayoutRounds(bench, {300, 3'000, 30'000}); });
BENCHMARK(AddIndexLinkStep)->Apply([](auto* bench) { LayoutRounds(bench, {300, 3'000, 30'000}); });
BENCHMARK(ReparentLinkedTopicStep)->Apply([](auto* bench) { LayoutRounds(bench, {300, 3'000, 30'000}); });
BENCHMARK(RenameLinkedTopicStep)->Apply([](auto* bench) { LayoutRounds(bench, {300, 3'000, 30'000}); });
BENCHMARK(SortLinkedTopicStep)->Apply([](auto* bench) { LayoutRounds(bench, {300, 3'000, 30'000}); });
BENCHMARK(DeleteLinkedTopicStep)->Apply([](auto* bench) { LayoutRounds(bench, {300, 3'000, 30'000}); });
BENCHMARK(AddTopicBesideLinksStep)->Apply([](auto* bench) { LayoutRounds(bench, {300, 3'000, 30'000}); });

} // namespace
