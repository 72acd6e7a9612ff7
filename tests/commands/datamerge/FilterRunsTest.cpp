#include "commands/datamerge/AddDataMergeFilterClauseCommand.h"
#include "commands/datamerge/AddDataMergeFilterCommand.h"
#include "commands/datamerge/AddDataMergeFilterRuleCommand.h"
#include "commands/datamerge/DeleteDataMergeFilterClauseCommand.h"
#include "commands/datamerge/DeleteDataMergeFilterCommand.h"
#include "commands/datamerge/SetDataMergeFilterEnabledCommand.h"
#include "commands/datamerge/SetDataMergeProcessFilterWarningMessageCommand.h"
#include "commands/datamerge/SetDataMergeSortFilterAscendingCommand.h"
#include "commands/datamerge/SetDataMergeValueFilterMatchValueCommand.h"
#include "platform/document/DocumentStructure.h"
#include "platform/kernel/Abortable.h"
#include "tests/commands/datamerge/DataMergeFixture.h"

using namespace Commands;

namespace {

/// Counts the runs of it, and leaves the records as they are.
struct CountedFilter : DataMergeSortFilter
{
    void Apply(DataMergeRecords&, DataMergeWarningSink&) const override
    {
        ++runs;
        if (onRun)
            onRun();
    }

    mutable int runs = 0;
    std::function<void()> onRun;
};

/// Two counted filters, enabled, with one that keeps those over 25 between them, and a sort and a process filter after
/// them that are disabled.
struct DataMergeFilterRuns : DataMergeFixture
{
    DataMergeFilterRuns()
    {
        byAge->SetIsEnabled(false);
        process->SetIsEnabled(false);
        process->GetRule()->GetClauses().push_back(Clause("age", Operator::Equal, "41"));
        SetFilters({first, over25, second, byAge, process});
        first->runs = second->runs = 0;
    }

    /// The runs of the counted filters since the last call, and whether the records are what all the filters give.
    std::pair<int, int> TakeRuns()
    {
        std::pair const runs{std::exchange(first->runs, 0), std::exchange(second->runs, 0)};
        EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
        first->runs = second->runs = 0;
        return runs;
    }

    Counted<CountedFilter> first = MakeCounted<CountedFilter>();
    Counted<CountedFilter> second = MakeCounted<CountedFilter>();
};

TEST_F(DataMergeFilterRuns, AStepRunsTheFiltersFromTheFirstThatItCanChange)
{
    struct Case
    {
        char const* name;
        std::function<Counted<DocumentCommand>()> make;
        std::pair<int, int> runs; ///< Of the counted filters, in each of Execute, Undo and Redo.
        char const* names;        ///< What the source outputs after Execute.
    };
    auto const disabled = MakeCounted<DataMergeSortFilter>("name");
    disabled->SetIsEnabled(false);
    Case const cases[]{
        {"the direction of a disabled sort",
         [&] { return MakeCounted<SetDataMergeSortFilterAscendingCommand>(source, byAge, false); },
         {0, 0},
         "Ann Cy"},
        {"the warning of a disabled process filter",
         [&] { return MakeCounted<SetDataMergeProcessFilterWarningMessageCommand>(source, process, "Old"); },
         {0, 0},
         "Ann Cy"},
        {"a disabled filter added",
         [&] { return MakeCounted<AddDataMergeFilterCommand>(source, disabled, nullptr); },
         {0, 0},
         "Ann Cy"},
        {"a clause added to a disabled filter",
         [&] {
             return MakeCounted<AddDataMergeFilterClauseCommand>(source, process->GetRule(),
                                                                 Clause("name", Operator::Equal, "Cy"), nullptr);
         },
         {0, 0},
         "Ann Cy"},
        {"a clause of an enabled filter",
         [&] { return MakeCounted<SetDataMergeValueFilterMatchValueCommand>(source, clause, "35"); },
         {0, 1},
         "Cy"},
        {"a clause of an enabled filter that keeps what it kept",
         [&] { return MakeCounted<SetDataMergeValueFilterMatchValueCommand>(source, clause, "29"); },
         {0, 0},
         "Ann Cy"},
        {"a rule added to an enabled filter",
         [&] {
             return MakeCounted<AddDataMergeFilterRuleCommand>(source, over25,
                                                               Rule({Clause("name", Operator::Equal, "Ann")}), nullptr);
         },
         {0, 1},
         "Ann"},
        {"the sort after them enabled",
         [&] { return MakeCounted<SetDataMergeFilterEnabledCommand>(source, byAge, true); },
         {0, 0},
         "Ann Cy"},
        {"the filter between them deleted",
         [&] { return MakeCounted<DeleteDataMergeFilterCommand>(source, over25); },
         {0, 1},
         "Ann Bob Cy Di"},
        {"the last clause of the filter between them deleted",
         [&] { return MakeCounted<DeleteDataMergeFilterClauseCommand>(source, over25, rule, clause); },
         {0, 1},
         "Ann Bob Cy Di"},
    };
    for (auto const& [name, make, runs, names] : cases) {
        SCOPED_TRACE(name);
        auto const before = Names();
        ASSERT_EQ(Execute(make()), Outcome::Stacked);
        EXPECT_EQ(TakeRuns(), runs);
        EXPECT_EQ(Names(), names);
        Undo();
        EXPECT_EQ(TakeRuns(), runs);
        EXPECT_EQ(Names(), before);
        Redo();
        EXPECT_EQ(TakeRuns(), runs);
        Undo();
        TakeRuns();
    }
}

TEST_F(DataMergeFilterRuns, AfterACancelledUpdateTheNextRunsThemAll)
{
    auto const command = MakeCounted<SetDataMergeValueFilterMatchValueCommand>(source, clause, "35");
    second->onRun = [&] { Kernel::SetAborted(command->GetProgressAbortPointer(), true); };
    Execute(command);
    second->onRun = nullptr;
    EXPECT_EQ(Names(), "Ann Cy"); // the records as they were
    EXPECT_EQ(TakeRuns(), (std::pair{0, 1}));

    Execute<SetDataMergeSortFilterAscendingCommand>(source, byAge, false);
    EXPECT_EQ(TakeRuns(), (std::pair{1, 1}));
    EXPECT_EQ(Names(), "Cy");
}

// A stored command names its source and its target apart, and may name a clause of another source, whose records the
// update of its own would leave behind.
TEST_F(DataMergeFilterRuns, AStepOnAPartOfAnotherSourceChangesNothing)
{
    auto const other = AddSource();
    Counted<DocumentCommand> const steps[]{
        MakeCounted<SetDataMergeValueFilterMatchValueCommand>(other, clause, "35"),
        MakeCounted<AddDataMergeFilterClauseCommand>(other, rule, Clause("name", Operator::Equal, "Cy"), nullptr),
        MakeCounted<DeleteDataMergeFilterClauseCommand>(other, over25, rule, clause),
        MakeCounted<DeleteDataMergeFilterClauseCommand>(source, process, rule, clause),
    };
    for (auto const& step : steps) {
        SCOPED_TRACE(step->GetObjectClassProperties()->GetName());
        ExpectNoEffect(step);
        EXPECT_EQ(clause->GetMatchValue(), "25");
        EXPECT_EQ(rule->GetClauses().size(), 1u);
        EXPECT_EQ(Names(), "Ann Cy");
        EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
    }
}

// A stored document may give two sources one filter: a step through either works out the records of both.
TEST_F(DataMergeFilterRuns, AStepOnAFilterThatAnotherSourceSharesUpdatesBoth)
{
    auto const other = AddSource();
    other->GetFilters() = {over25};
    other->CommitUpdate(other->PrepareFilterUpdate(nullptr));
    Execute<SetDataMergeValueFilterMatchValueCommand>(source, clause, "35");
    EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
    Undo();
    EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
    Redo();
    EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
}

// A stored document may give two filters of a source one rule: an edit of it runs from the first of them, and past
// the second even where what the second gets is what it got.
TEST_F(DataMergeFilterRuns, AnEditOfARuleThatTwoFiltersShareRunsBoth)
{
    auto const shared = ValueFilter({rule});
    SetFilters({first, over25, second, shared});
    TakeRuns();
    Execute<SetDataMergeValueFilterMatchValueCommand>(source, clause, "35");
    EXPECT_EQ(TakeRuns(), (std::pair{0, 1}));
    EXPECT_EQ(Names(), "Cy");
    Undo();
    EXPECT_EQ(TakeRuns(), (std::pair{0, 1}));
    EXPECT_EQ(Names(), "Ann Cy");
}

// A filter that moves in front of another runs from its new place, and those that it passed run after it.
TEST_F(DataMergeFilterRuns, AFilterMovedInFrontRunsFromItsNewPlace)
{
    byAge->SetIsEnabled(true);
    SetFilters({first, over25, second, byAge});
    TakeRuns();
    auto& filters = source->GetFilters();
    filters.Erase(3);
    filters.Insert(1, byAge);
    source->CommitUpdate(source->PrepareFilterUpdate(nullptr, byAge.Get()));
    EXPECT_EQ(TakeRuns(), (std::pair{0, 1}));
    EXPECT_EQ(Names(), "Ann Cy");
}

TEST_F(DataMergeFilterRuns, PartsThatDoNotKnowTheirHoldersAreAFault)
{
    DataMergeHeld<DataMergeFilter>::Link(*rule, second.Get());
    EXPECT_EQ(FindStructuralFault(*document), "A data merge rule does not know the filters that hold it");
    DataMergeHeld<DataMergeFilter>::Unlink(*rule, second.Get());
    DataMergeHeld<DataMergeRule>::Unlink(*clause, rule.Get());
    EXPECT_EQ(FindStructuralFault(*document), "A data merge clause does not know the rules that hold it");
    DataMergeHeld<DataMergeRule>::Link(*clause, rule.Get());
    EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
}

TEST_F(DataMergeFilterRuns, KeptRecordsThatTheFiltersNoLongerGiveAreAFault)
{
    clause->SetMatchValue("35"); // outside any step, which leaves the records until the next update
    EXPECT_EQ(FindStructuralFault(*document), "A data merge source keeps other records before a filter than the "
                                              "filters give");
    source->CommitUpdate(source->PrepareFilterUpdate(nullptr));
    EXPECT_EQ(FindStructuralFault(*document), std::nullopt);
    EXPECT_EQ(Names(), "Cy");
}

} // namespace
