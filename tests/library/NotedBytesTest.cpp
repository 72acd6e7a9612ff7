#include "commands/datamerge/AddDataMergeFilterCommand.h"
#include "commands/datamerge/DeleteDataMergeFilterClauseCommand.h"
#include "commands/datamerge/DeleteDataMergeFilterCommand.h"
#include "commands/export/AddExportArticleCommand.h"
#include "commands/export/DeleteExportArticleCommand.h"
#include "commands/export/MoveExportArticlesCommand.h"
#include "commands/export/ReparentExportArticlesCommand.h"
#include "commands/shapes/DeleteSymbolCommand.h"
#include "platform/document/CurvesNode.h"
#include "platform/document/DocumentController.h"
#include "platform/document/GroupNode.h"
#include "platform/kernel/Archive.h"
#include "platform/kernel/Cast.h"
#include "platform/kernel/Trace.h"
#include "platform/story/Index.h"
#include "tests/support/CommandCatalogue.h"
#include "tests/support/MixedDocument.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>

// A step must note in the rollback what it changes, not what it leaves alone: a note of a whole list for one element of
// it costs every step as much as the list. These count the bytes noted, which the same step on the same document
// gives every time, so that they need no clock.

namespace {

using Kernel::Counted;
using Kernel::MakeCounted;

/// Bytes noted by Execute, Undo and Redo.
using Noted = std::array<std::uint64_t, 3>;

Noted RunAndCount(CommandQueue& queue, Counted<DocumentCommand> const& command)
{
    Noted noted{};
    auto const count = [](std::uint64_t& into, auto&& phase) {
        auto const before = Kernel::Rollback::CountNotedBytes();
        phase();
        into = Kernel::Rollback::CountNotedBytes() - before;
    };
    count(noted[0], [&] { queue.Execute(command); });
    count(noted[1], [&] { queue.Undo(); });
    count(noted[2], [&] { queue.Redo(); });
    return noted;
}

Counted<DataMergeRuleClause> Copy(DataMergeRuleClause const& clause)
{
    return CachedInterfaceCast<DataMergeRuleClause>(Kernel::LoadArchive(Kernel::SaveArchive(clause)).front());
}

/// What a step of the catalogue leaves alone, `count` of each kind, after all that the mixed document has: shapes
/// beside the others on every spread, symbols, index topics, custom fields, text styles, view points, caption
/// counters, data merge sources, and filters, rules and clauses in its sources. The filters are disabled and the rules
/// and clauses repeat one that is there, so that every source gives the records that it gave.
void AddUntouched(DocumentController& controller, int count)
{
    auto& document = *controller.GetDocument();
    auto const sources = std::as_const(document).GetDataMergeSettings();
    DataMergeRecordValueFilter* values = nullptr;
    DataMergeProcessFilter* process = nullptr;
    for (auto const& filter : sources.front()->GetFilters()) {
        if (auto* const cast = dynamic_cast<DataMergeRecordValueFilter*>(filter.Get()))
            values = cast;
        if (auto* const cast = dynamic_cast<DataMergeProcessFilter*>(filter.Get()))
            process = cast;
    }
    ASSERT_TRUE(values && values->GetRules().size() == 2 && process) << "the mixed document has changed";
    auto const& notBob = *values->GetRules().back()->GetClauses().front();
    auto const& processed = *process->GetRule()->GetClauses().front();
    for (int each = 0; each < count; ++each) {
        for (auto const& source : sources) {
            auto const unused = MakeCounted<DataMergeSortFilter>("name");
            unused->SetIsEnabled(false);
            source->GetFilters().push_back(unused);
        }
        values->GetRules().push_back(MakeCounted<DataMergeRule>(DataMergeRule::Clauses{Copy(notBob)}));
        process->GetRule()->GetClauses().push_back(Copy(processed));
        document.GetDataMergeSettings().push_back(MakeCounted<DataMergeSource>(
            MakeCounted<DataMergeMemoryFetcher>("name\nAnn\n"), MakeCounted<DataMergeCsvParser>()));
    }
    for (int each = 0; each < count; ++each) {
        auto const name = "untouched " + std::to_string(1000 + each);
        for (auto const& spread : document.GetSpreads())
            spread->AddChildBack(NodeChildListType::Main, MakeCounted<ShapeNode>());
        auto const symbol = MakeCounted<GroupNode>();
        symbol->AddChildBack(NodeChildListType::Main, MakeCounted<ShapeNode>());
        document.EditSymbols().push_back(symbol);
        document.GetIndex().AddTopic(MakeCounted<Story::IndexTopic>(name));
        document.GetCustomFieldSource().AddField(name, name, name);
        document.GetTextStyleSheet().SetStyle(MakeCounted<Story::Style>(name, Story::Style::Type::Paragraph));
        document.InsertViewPoint(document.GetViewPoints().size(), {name, {1, 2}, 3});
        document.AddCustomCaptionCounterType(name);
    }
}

/// The command that the maker gives for the mixed document, run there with `untouched` more of everything it leaves
/// alone; none when the maker gives none.
std::optional<Noted> CountNoted(Testing::CommandMaker const& maker, int untouched)
{
    // The backend answers each session's calls alike, and a second call otherwise.
    Testing::CatalogueBackendSession const backend;
    auto const controller = Testing::MakeMixedDocument();
    Testing::Random random(5);
    auto const command = maker.Make(*controller, random);
    if (!command)
        return std::nullopt;
    AddUntouched(*controller, untouched);
    return RunAndCount(controller->GetQueue(), command);
}

TEST(NotedBytes, NoStepOfTheCatalogueNotesMoreForTenTimesWhatItLeavesAlone)
{
    Kernel::TraceSession const quiet([](std::string_view) {});
    // These change every node of the spread or every layer under it, however many there are.
    std::set<std::string_view> const touchEverything{"FlattenCommand", "FlipCanvasCommand"};
    constexpr int few = 10;
    std::size_t counted = 0;
    for (auto const& maker : Testing::GetCommandCatalogue()) {
        if (touchEverything.contains(maker.type->GetName()))
            continue;
        auto const small = CountNoted(maker, few);
        auto const large = CountNoted(maker, 10 * few);
        ASSERT_EQ(small.has_value(), large.has_value()) << maker.type->GetName();
        if (!small)
            continue;
        ++counted;
        for (std::size_t phase = 0; phase < small->size(); ++phase)
            EXPECT_EQ((*large)[phase], (*small)[phase]) << maker.type->GetName() << ", phase " << phase;
    }
    EXPECT_EQ(counted + touchEverything.size(), Testing::GetCommandCatalogue().size());
}

/// A step of the reading order at its end, after that many empty article groups and then an article of one shape,
/// which renumbers none of the groups before it.
Noted CountReadingOrderStep(int groups, int step)
{
    auto const controller = DocumentController::Create({0, 0, 100, 100});
    for (int number = 0; number < groups; ++number)
        controller->GetDocument()->SetArticle(number, MakeCounted<ExportArticle>());
    // Tagged before it enters the tree, which it joins the reading order with.
    auto const shape = MakeCounted<ShapeNode>();
    shape->SetArticleIndex(groups);
    controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, shape);
    ExportArticleList const single{MakeCounted<ExportArticleCollector>(shape)};
    std::array<Counted<DocumentCommand>, 4> const steps{
        MakeCounted<Commands::AddExportArticleCommand>(),
        MakeCounted<Commands::DeleteExportArticleCommand>(groups - 1),
        MakeCounted<Commands::MoveExportArticlesCommand>(single, groups - 2),
        MakeCounted<Commands::ReparentExportArticlesCommand>(single, groups - 1, -1),
    };
    return RunAndCount(controller->GetQueue(), steps[static_cast<std::size_t>(step)]);
}

/// Each of the steps, counted beside 10 and beside 100 of what it leaves alone, notes the same bytes in each phase.
void ExpectEachStepNotesAlike(Noted (*count)(int besides, int step), int steps)
{
    for (int step = 0; step < steps; ++step)
        EXPECT_EQ(count(100, step), count(10, step)) << "step " << step;
}

TEST(NotedBytes, AStepOfTheReadingOrderNotesTheRecordsThatItChangesAlone)
{
    ExpectEachStepNotesAlike(CountReadingOrderStep, 4);
}

/// A symbol with that many instances, each a group of one shape linked to the symbol's one part.
Noted CountDeleteSymbol(int instances)
{
    auto const controller = DocumentController::Create({0, 0, 100, 100});
    auto const symbol = MakeCounted<GroupNode>();
    auto const part = MakeCounted<ShapeNode>();
    symbol->AddChildBack(NodeChildListType::Main, part);
    controller->InsertSymbolAtIndex(symbol, 0);
    for (int each = 0; each < instances; ++each) {
        auto const instance = MakeCounted<GroupNode>();
        auto const shape = MakeCounted<ShapeNode>();
        instance->AddChildBack(NodeChildListType::Main, shape);
        controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, instance);
        instance->SetLinkMaster(symbol);
        shape->SetLinkMaster(part);
    }
    return RunAndCount(controller->GetQueue(), MakeCounted<Commands::DeleteSymbolCommand>(symbol));
}

TEST(NotedBytes, DeletingASymbolNotesAsMuchForEachOfItsInstances)
{
    auto const one = CountDeleteSymbol(1);
    auto const few = CountDeleteSymbol(50);
    auto const many = CountDeleteSymbol(500);
    for (std::size_t phase = 0; phase < one.size(); ++phase) {
        // What the step notes beside its instances is what it notes for one, less that one's share.
        auto const perInstance = (few[phase] - one[phase]) / 49;
        EXPECT_LE(many[phase], one[phase] + 499 * perInstance + 499 * perInstance / 10) << "phase " << phase;
    }
}

/// A step on the filters of a source that has that many besides the one it edits.
Noted CountFilterListStep(int filters, int step)
{
    auto const controller = DocumentController::Create({0, 0, 100, 100});
    auto const source = controller->GetDocument()->GetDataMergeSettings().emplace_back(MakeCounted<DataMergeSource>(
        MakeCounted<DataMergeMemoryFetcher>("name\nAnn\n"), MakeCounted<DataMergeCsvParser>()));
    for (int each = 0; each < filters; ++each)
        source->GetFilters().push_back(MakeCounted<DataMergeSortFilter>("name"));
    auto const process = MakeCounted<DataMergeProcessFilter>();
    auto const clause = MakeCounted<DataMergeRuleClause>("name", DataMergeRuleOperator::Equal, "Ann");
    process->GetRule()->GetClauses().push_back(clause);
    source->GetFilters().Insert(filters / 2, process);
    std::array<Counted<DocumentCommand>, 3> const steps{
        MakeCounted<Commands::AddDataMergeFilterCommand>(source, MakeCounted<DataMergeSortFilter>("name"), process),
        MakeCounted<Commands::DeleteDataMergeFilterCommand>(source, process),
        MakeCounted<Commands::DeleteDataMergeFilterClauseCommand>(source, process, process->GetRule(), clause),
    };
    return RunAndCount(controller->GetQueue(), steps[static_cast<std::size_t>(step)]);
}

TEST(NotedBytes, AStepOnTheFiltersOfASourceNotesTheFilterAlone)
{
    ExpectEachStepNotesAlike(CountFilterListStep, 3);
}

} // namespace
