// Steps beside a large part of the document that they leave alone: article groups, untagged shapes, the shapes inside
// a moved group, unselected siblings, symbols, records that a filter edit cannot change, tiles outside the selection.
// Ten times that part should cost at most 2.5 times as much. Each case times its Execute, Undo and Redo apart (the
// second argument: 0, 1 and 2).

#include "bench/RasterDocument.h"
#include "bench/RecordTable.h"
#include "bench/StepTiming.h"
#include "commands/datamerge/SetDataMergeJavaScriptFilterNameCommand.h"
#include "commands/export/AddExportArticleCommand.h"
#include "commands/export/DeleteExportArticleCommand.h"
#include "commands/export/MoveExportArticlesCommand.h"
#include "commands/export/ReparentExportArticlesCommand.h"
#include "commands/shapes/DivideShapesCommand.h"
#include "commands/shapes/UngroupNodesCommand.h"
#include "platform/document/DocumentNode.h"
#include "platform/document/GroupNode.h"
#include "platform/document/SelectionRasterNode.h"
#include "platform/document/history/Storage.h"
#include "platform/stock/AddChildNodesCommand.h"
#include "platform/stock/TransformCommand.h"
#include "raster/effects/solarise/RasterSolariseCommand.h"

using Kernel::Counted;
using Kernel::MakeCounted;

namespace {

enum class ArticleStep
{
    Add,
    Delete,
    Move,
    Reparent,
};

enum class Beside
{
    Groups,
    UntaggedShapes,
};

/// `count` empty article groups or untagged shapes, then one group and one shape that is an article of its own.
void ReadingOrderStep(benchmark::State& state, ArticleStep step, Beside beside)
{
    auto const count = state.range(0);
    auto const controller = Bench::MakeShapes(beside == Beside::UntaggedShapes ? count : 0);
    auto const document = controller->GetDocument();
    int const groups = beside == Beside::Groups ? static_cast<int>(count) + 1 : 1;
    for (int number = 0; number < groups; ++number)
        document->SetArticle(number, MakeCounted<ExportArticle>());
    auto const shape = MakeCounted<ShapeNode>();
    controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, shape);
    shape->SetArticleIndex(groups);
    auto const single = MakeCounted<ExportArticleCollector>(shape);

    Bench::TimePhase(state, *controller, [&]() -> Counted<DocumentCommand> {
        switch (step) {
        case ArticleStep::Add:
            return MakeCounted<Commands::AddExportArticleCommand>();
        case ArticleStep::Delete:
            return MakeCounted<Commands::DeleteExportArticleCommand>(groups - 1);
        case ArticleStep::Move:
            return MakeCounted<Commands::MoveExportArticlesCommand>(ExportArticleList{single}, groups - 2);
        case ArticleStep::Reparent:
            break;
        }
        return MakeCounted<Commands::ReparentExportArticlesCommand>(ExportArticleList{single}, groups - 1, -1);
    });
}

/// One group of that many shapes, moved.
void TransformGroup(benchmark::State& state)
{
    auto const group = MakeCounted<GroupNode>();
    auto const controller = Bench::MakeShapes(state.range(0), group);
    auto const selection = Selection::CreateWithSingleObject(group);
    Bench::TimePhase(state, *controller,
                     [&] { return MakeCounted<TransformCommand>(Geometry::Transform::Translation(5, 3), selection); });
}

/// A group whose one child is a group of that many shapes, ungrouped.
void UngroupNestedGroup(benchmark::State& state)
{
    auto const inner = MakeCounted<GroupNode>();
    auto const controller = Bench::MakeShapes(state.range(0), inner);
    auto const outer = MakeCounted<GroupNode>();
    auto const spread = controller->GetCurrentSpread();
    inner->RemoveFromParent();
    outer->AddChildBack(NodeChildListType::Main, inner);
    spread->AddChildBack(NodeChildListType::Main, outer);
    controller->SetSelection(Selection::CreateWithSingleObject(outer));
    Bench::TimePhase(state, *controller, [] { return MakeCounted<Commands::UngroupNodesCommand>(); });
}

Counted<DocumentCommand> AddOneShape()
{
    auto command = MakeCounted<AddChildNodesCommand>();
    command->AddNode(MakeCounted<ShapeNode>());
    return command;
}

/// Adds a group of that many shapes on the spread, and selects it.
void AddSelectedGroup(DocumentController& controller, int shapes)
{
    auto const group = MakeCounted<GroupNode>();
    controller.GetCurrentSpread()->AddChildBack(NodeChildListType::Main, group);
    while (shapes-- > 0)
        group->AddChildBack(NodeChildListType::Main, MakeCounted<ShapeNode>());
    controller.SetSelection(Selection::CreateWithSingleObject(group));
}

/// That many siblings, of which the first and the last are selected.
void AddShapeBesideSelectedSiblings(benchmark::State& state)
{
    auto const controller = Bench::MakeShapes(state.range(0));
    auto const spread = controller->GetCurrentSpread();
    controller->SetSelection(Selection::CreateWithNodes({spread->GetFirstChild(), spread->GetLastChild()}));
    Bench::TimePhase(state, *controller, AddOneShape);
}

/// A group of two beside that many siblings, selected with the first of them.
void UngroupBesideSelectedSiblings(benchmark::State& state)
{
    auto const controller = Bench::MakeShapes(state.range(0));
    auto const spread = controller->GetCurrentSpread();
    AddSelectedGroup(*controller, 2);
    controller->SetSelection(Selection::CreateWithNodes({spread->GetFirstChild(), spread->GetLastChild()}));
    Bench::TimePhase(state, *controller, [] { return MakeCounted<Commands::UngroupNodesCommand>(); });
}

/// Two overlapping circles among that many siblings, divided.
void DivideBesideSiblings(benchmark::State& state)
{
    auto const controller = Bench::MakeShapes(state.range(0));
    auto const spread = controller->GetCurrentSpread();
    std::vector<Counted<Node>> circles;
    for (double const left : {100.0, 150.0}) {
        auto const circle =
            MakeCounted<ShapeNode>(ShapeNode::Kind::Ellipse, Kernel::RectT<double>{left, 100, left + 100, 200});
        circle->SetBrushFillDescriptor(MakeCounted<Renderer::FillDescriptor>(Renderer::Colour{}));
        spread->InsertChild(NodeChildListType::Main, circle, spread->GetFirstChild()->GetNextSibling());
        circles.push_back(circle);
    }
    controller->SetSelection(Selection::CreateWithNodes(circles));
    Bench::TimePhase(state, *controller, [] { return MakeCounted<Commands::DivideShapesCommand>(false); });
}

Counted<DocumentController> MakeSymbols(std::int64_t count)
{
    auto controller = DocumentController::Create({0, 0, 1000, 1000});
    std::vector<Counted<Node>> symbols;
    while (count-- > 0)
        symbols.push_back(MakeCounted<ShapeNode>());
    controller->GetDocument()->EditSymbols() = std::move(symbols);
    return controller;
}

void AddShapeBesideSymbols(benchmark::State& state)
{
    auto const controller = MakeSymbols(state.range(0));
    Bench::TimePhase(state, *controller, AddOneShape);
}

void UngroupBesideSymbols(benchmark::State& state)
{
    auto const controller = MakeSymbols(state.range(0));
    AddSelectedGroup(*controller, 100);
    Bench::TimePhase(state, *controller, [] { return MakeCounted<Commands::UngroupNodesCommand>(); });
}

/// A document of that many shapes, with a step that moved one of them.
std::pair<Counted<DocumentController>, Counted<TransformCommand>> MoveOneShape(std::int64_t shapes)
{
    auto controller = Bench::MakeShapes(shapes);
    auto command = MakeCounted<TransformCommand>(
        Geometry::Transform::Translation(5, 3),
        Selection::CreateWithSingleObject(controller->GetCurrentSpread()->GetFirstChild()));
    controller->GetQueue().Execute(command);
    return {std::move(controller), std::move(command)};
}

/// The command saved into the document and read back from it.
void SaveOneNodeCommand(benchmark::State& state)
{
    auto const [controller, command] = MoveOneShape(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveCommand(*controller, *command, Kernel::SaveMode::Full));
}

void LoadOneNodeCommand(benchmark::State& state)
{
    auto const [controller, command] = MoveOneShape(state.range(0));
    auto const saved = SaveCommand(*controller, *command, Kernel::SaveMode::Full);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadCommand(*controller, saved));
}

BENCHMARK(SaveOneNodeCommand)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadOneNodeCommand)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

/// A source of that many records, sorted, with a script filter that is renamed.
void RenameScriptFilter(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 100, 100});
    auto const source = MakeCounted<DataMergeSource>(
        MakeCounted<DataMergeMemoryFetcher>(Bench::MakeRecordTable(state.range(0))), MakeCounted<DataMergeCsvParser>());
    auto const script = MakeCounted<DataMergeJavaScriptFilter>();
    source->GetFilters() = {script, MakeCounted<DataMergeSortFilter>("name")};
    controller->GetDocument()->GetDataMergeSettings().push_back(source);
    benchmark::DoNotOptimize(source->GetRecordCount()); // parsing happens once, and is not what is measured
    Bench::TimePhase(state, *controller, [&] {
        return MakeCounted<Commands::SetDataMergeJavaScriptFilterNameCommand>(source, script, "Renamed");
    });
}

/// A 64 by 64 selection in the middle of a layer of that side.
void SolariseSmallSelectionOnLayer(benchmark::State& state)
{
    auto const side = static_cast<int>(state.range(0));
    auto const controller = MakeRasterDocument(*MakeRandomBitmap(Raster::Format::RGBA8, side));
    controller->SetRasterSelection(MakeCounted<SelectionRasterNode>(
        *MakeRandomBitmap(Raster::Format::A8, 64, 1, 255), Geometry::Transform::Translation(side / 2, side / 2)));
    Bench::TimePhase(state, *controller, [] { return MakeCounted<Commands::RasterSolariseCommand>(); });
}

[[maybe_unused]] bool const familyCases = [] {
    using enum ArticleStep;
    using enum Beside;
    std::initializer_list<std::int64_t> const groups{100, 1'000, 10'000};
    std::initializer_list<std::int64_t> const sizes{1'000, 10'000, 100'000};
    for (auto const& named : {std::pair("Add", Add), {"Delete", Delete}, {"Move", Move}, {"Reparent", Reparent}}) {
        // Not a structured binding: the second compiler cannot capture one.
        auto const name = named.first;
        auto const step = named.second;
        Bench::AddPhases(
            std::string("Articles") + name + "BesideGroups",
            [step](benchmark::State& state) { ReadingOrderStep(state, step, Groups); }, groups);
        Bench::AddPhases(
            std::string("Articles") + name + "BesideShapes",
            [step](benchmark::State& state) { ReadingOrderStep(state, step, UntaggedShapes); }, sizes);
    }
    Bench::AddPhases("TransformGroup", TransformGroup, sizes);
    Bench::AddPhases("UngroupNestedGroup", UngroupNestedGroup, sizes);
    Bench::AddPhases("AddShapeBesideSelectedSiblings", AddShapeBesideSelectedSiblings, sizes);
    Bench::AddPhases("UngroupBesideSelectedSiblings", UngroupBesideSelectedSiblings, sizes);
    Bench::AddPhases("DivideBesideSiblings", DivideBesideSiblings, sizes);
    Bench::AddPhases("AddShapeBesideSymbols", AddShapeBesideSymbols, sizes);
    Bench::AddPhases("UngroupBesideSymbols", UngroupBesideSymbols, sizes);
    Bench::AddPhases("RenameScriptFilter", RenameScriptFilter, {10'000, 100'000, 1'000'000});
    Bench::AddPhases("SolariseSmallSelectionOnLayer", SolariseSmallSelectionOnLayer, {819, 2'590, 8'192},
                     benchmark::kMicrosecond);
    return true;
}();

} // namespace
