// Steps beside much that they leave alone, or that move a growing part of the document: spreads beside the one set
// up for export, settings on a document of many spreads, rows of artboards pushed down, nested groups dissolved beside
// many shapes, and the building of many index links (the index's steps beside them are timed with its others). Each
// case times its Execute, Undo and Redo apart (the second argument: 0, 1 and 2).

#include "bench/IndexDocument.h"
#include "bench/StepTiming.h"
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
#include "platform/document/artboards/SlicePage.h"
#include "platform/stock/ExportableCommands.h"

using Kernel::Counted;
using Kernel::MakeCounted;

namespace {

using Bench::LinkedIndex;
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

using Setting = Counted<DocumentCommand> (*)(bool flip);

/// Settings of the document, each time another value, on a document of that many spreads. The page management twins
/// are not stacked: only their Execute is timed.
std::pair<char const*, Setting> const documentSettings[]{
    {"GuidesFillOnSpreads",
     [](bool flip) -> Counted<DocumentCommand> {
         return MakeCounted<Commands::SetGuidesFillCommand>(
             MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{flip ? 1.0F : 0.0F, 0, 0}));
     }},
    {"ReflowPagesOnSpreads",
     [](bool flip) -> Counted<DocumentCommand> { return MakeCounted<Commands::SetReflowPagesSettingCommand>(flip); }},
    {"ScaleOverrideOnSpreads",
     [](bool flip) -> Counted<DocumentCommand> { return MakeCounted<Commands::SetScaleOverrideFlagsCommand>(flip); }},
    {"ViewPointOnSpreads",
     [](bool) -> Counted<DocumentCommand> {
         return MakeCounted<Commands::AddViewPointCommand>(ViewPointData{"View", {1, 2}});
     }},
    {"PressureProfileOnSpreads",
     [](bool) -> Counted<DocumentCommand> {
         return MakeCounted<Commands::AddPressureProfileCommand>(MakeCounted<Geometry::CurveDbl>());
     }},
    {"AnchorPagesOnSpreads",
     [](bool flip) -> Counted<DocumentCommand> { return MakeCounted<Commands::SetAnchorPagesSettingCommand>(flip); }},
    {"MasterMigrateOnSpreads",
     [](bool flip) -> Counted<DocumentCommand> {
         return MakeCounted<Commands::SetMasterMigratePagesSettingCommand>(static_cast<MasterMigrationStrategy>(flip));
     }},
    {"SuspendPreviewOnSpreads",
     [](bool) -> Counted<DocumentCommand> { return MakeCounted<Commands::SuspendPreviewCommand>([] {}); }},
};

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

Counted<Node> TheShape(SpreadsOfShapes const& spreads)
{
    return spreads.shape;
}

Counted<Node> TheArtboard(SpreadsOfShapes const& spreads)
{
    return spreads.artboard;
}

Counted<Node> TheMiddleSpread(SpreadsOfShapes const& spreads)
{
    return spreads.middle;
}

/// Steps on what the middle spread holds, each time another value.
struct SelectionSetting
{
    char const* name;
    Counted<Node> (*selected)(SpreadsOfShapes const& spreads);
    Counted<DocumentCommand> (*make)(SpreadsOfShapes const& spreads, bool flip);
};

SelectionSetting const selectionSettings[]{
    {"LineDescriptorOnSpreads", TheShape,
     [](SpreadsOfShapes const&, bool flip) -> Counted<DocumentCommand> {
         auto const line = MakeCounted<Renderer::LineStyleDescriptor>(MakeCounted<Renderer::LineStyle>(flip ? 2 : 3));
         return MakeCounted<Commands::SetLineDescriptorCommand>(line, 0);
     }},
    {"ScaleLineStyleOnSpreads", TheShape,
     [](SpreadsOfShapes const&, bool flip) -> Counted<DocumentCommand> {
         return MakeCounted<Commands::SetScaleLineStyleCommand>(flip);
     }},
    {"BrushFillScaleOnSpreads", TheShape,
     [](SpreadsOfShapes const&, bool flip) -> Counted<DocumentCommand> {
         return MakeCounted<Commands::SetBrushFillScaleWithObjectCommand>(flip);
     }},
    {"PenFillScaleOnSpreads", TheShape,
     [](SpreadsOfShapes const&, bool flip) -> Counted<DocumentCommand> {
         return MakeCounted<Commands::SetPenFillScaleWithObjectCommand>(flip);
     }},
    {"ArtboardPropertiesOnSpreads", TheArtboard,
     [](SpreadsOfShapes const&, bool flip) -> Counted<DocumentCommand> {
         auto const command = MakeCounted<Commands::SetArtboardPropertiesCommand>();
         command->SetDimensions({flip ? 60.0 : 50.0, 40});
         return command;
     }},
    // The export settings of the middle spread's slice page.
    {"ExportFilenameOnSpreads", TheMiddleSpread,
     [](SpreadsOfShapes const& spreads, bool flip) -> Counted<DocumentCommand> {
         return MakeCounted<SetExportableFilenameCommand>(flip ? "a" : "b", spreads.middle->GetSlicePage());
     }},
    {"ExportIncludeOnSpreads", TheMiddleSpread,
     [](SpreadsOfShapes const& spreads, bool flip) -> Counted<DocumentCommand> {
         return MakeCounted<SetExportableIncludeCommand>(flip, spreads.middle->GetSlicePage());
     }},
};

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

/// Building an index of that many links, outside any step. The steps beside them are timed with the index's others.
void BuildIndexLinks(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LinkedIndex(state.range(0), true).topics.size());
}

[[maybe_unused]] bool const settingCases = [] {
    for (auto const& setting : documentSettings) {
        Bench::AddPhases(
            setting.first,
            [make = setting.second](benchmark::State& state) {
                auto const controller = MakeSpreads(state.range(0), [](std::int64_t, std::int64_t) { return false; });
                bool flip = false;
                TimePhase(state, *controller, [&] { return make(flip = !flip); });
            },
            {100, 1'000, 10'000}, benchmark::kMillisecond, 7);
    }
    for (auto const& setting : selectionSettings) {
        Bench::AddPhases(
            setting.name,
            [&setting](benchmark::State& state) {
                SpreadsOfShapes spreads(state.range(0));
                spreads.Time(state, setting.selected(spreads), [&](bool flip) { return setting.make(spreads, flip); });
            },
            {100, 1'000, 10'000}, benchmark::kMillisecond, 7);
    }
    return true;
}();

BENCHMARK(ExportSetupAll)->Apply([](auto* bench) { Bench::Rounds(bench, {100, 1'000, 10'000}, 3); });
BENCHMARK(ExportSetupOne)->Apply([](auto* bench) { Bench::Rounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(ExportSetupOneAfterAnEdit)->Apply([](auto* bench) { Bench::Rounds(bench, {100, 1'000, 10'000}); });
BENCHMARK(ArtboardPushesRowsBelow)->Apply([](auto* bench) { Bench::Rounds(bench, {200, 2'000, 20'000}, 3); });
BENCHMARK(UngroupAllChain)->Apply([](auto* bench) { Bench::Rounds(bench, {2, 20, 200}, 3); });
// Links beside 100,000 others took the build before them minutes to make, so these stop at 30,000.
BENCHMARK(BuildIndexLinks)->Arg(300)->Arg(3'000)->Arg(30'000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
