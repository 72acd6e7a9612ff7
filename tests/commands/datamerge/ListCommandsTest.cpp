/*
 * Runs the commands that add and delete filters, rules and clauses against a small source of
 * people, and checks both the resulting lists and the names that come out. CheckOutput takes the
 * names expected after its command, in output order, and commands in one test build on each other.
 * Ann and Cy are older than 25, while Bob and Di are both 25. Later tests cover undo and redo,
 * also after a reload, and cancelling a run.
 */
#include "commands/datamerge/AddDataMergeFilterClauseCommand.h"
#include "commands/datamerge/AddDataMergeFilterCommand.h"
#include "commands/datamerge/AddDataMergeFilterRuleCommand.h"
#include "commands/datamerge/DeleteDataMergeFilterClauseCommand.h"
#include "commands/datamerge/DeleteDataMergeFilterCommand.h"
#include "platform/kernel/Abortable.h"
#include "tests/commands/datamerge/DataMergeFixture.h"

using namespace Commands;
using testing::ElementsAre;

namespace {

using DataMergeLists = DataMergeFixture;

/// Calls back whenever the source runs it.
struct ObservedFilter : DataMergeSortFilter
{
    void Apply(DataMergeRecords&, DataMergeWarningSink&) const override { onApply(); }

    // Must be set before the filters run, as calling an empty std::function throws
    // std::bad_function_call.
    std::function<void()> onApply;
};

TEST_F(DataMergeLists, AFilterWithoutAPositionFindsItsPlace)
{
    byAge->SetAscending(false);
    CheckOutput<AddDataMergeFilterCommand>("Cy Ann Bob Di", byAge, nullptr);
    CheckOutput<AddDataMergeFilterCommand>("Cy Ann", over25, nullptr);
    CheckOutput<AddDataMergeFilterCommand>("Cy Ann", selected, nullptr);
    CheckOutput<AddDataMergeFilterCommand>("Cy Ann", process, nullptr);
    // With a null position the kind of filter decides the place, not the order of adding: process
    // came last, yet stands before the sort.
    EXPECT_EQ(source->GetFilters(), (Filters{selected, over25, process, byAge}));
    EXPECT_EQ(NotificationNames(), (Strings{"DataMergeFiltersChanged", "DataMergePreviewChanged"}));
    EXPECT_EQ(TearDownHistory(), Strings{"DataMergePreviewChanged"});
}

TEST_F(DataMergeLists, AGivenPositionHoldsAndAMissingOneMeansTheEnd)
{
    SetFilters({over25, byAge});
    Execute<AddDataMergeFilterCommand>(source, selected, byAge);
    // This sort filter is not in the source's list, so process goes to the end, even behind byAge.
    // A null position would have put it before the sort.
    Execute<AddDataMergeFilterCommand>(source, process, MakeCounted<DataMergeSortFilter>());
    EXPECT_EQ(source->GetFilters(), (Filters{over25, selected, byAge, process}));
}

TEST_F(DataMergeLists, ADeletedFilterComesBackInItsPlace)
{
    SetFilters({selected, over25, byAge});
    CheckOutput<DeleteDataMergeFilterCommand>("Bob Ann Cy", over25);
    CheckOutput<DeleteDataMergeFilterCommand>("Ann Bob Cy", byAge);
    EXPECT_EQ(TearDownHistory(), Strings{});
}

TEST_F(DataMergeLists, AddsRulesAndClauses)
{
    SetFilters({over25});
    auto const notCy = Rule({Clause("name", Operator::NotEqual, "Cy")});
    CheckOutput<AddDataMergeFilterRuleCommand>("Ann", over25, notCy, rule);
    EXPECT_THAT(over25->GetRules(), ElementsAre(notCy, rule));

    auto const under30 = Clause("age", Operator::Less, "30");
    // A null position appends the clause. Over 25 and under 30 together match nobody, hence the
    // empty output.
    CheckOutput<AddDataMergeFilterClauseCommand>("", rule, under30, nullptr);
    EXPECT_THAT(rule->GetClauses(), ElementsAre(clause, under30));
}

TEST_F(DataMergeLists, ARuleGoesWithItsLastClause)
{
    auto const notCy = Clause("name", Operator::NotEqual, "Cy");
    auto const notDi = Rule({Clause("name", Operator::NotEqual, "Di")});
    rule->GetClauses().push_back(notCy);
    over25->GetRules().push_back(notDi);
    SetFilters({over25});

    CheckOutput<DeleteDataMergeFilterClauseCommand>("Ann Bob", over25, rule, clause);
    EXPECT_THAT(over25->GetRules(), ElementsAre(rule, notDi));
    // This empties the rule, so it leaves the filter too; notDi still holds back Di.
    CheckOutput<DeleteDataMergeFilterClauseCommand>("Ann Bob Cy", over25, rule, notCy);
    EXPECT_THAT(over25->GetRules(), ElementsAre(notDi));
    CheckOutput<DeleteDataMergeFilterClauseCommand>("Ann Bob Cy Di", over25, notDi, notDi->GetClauses()[0]);
    // A value filter outlives its last rule and then lets every record through.
    EXPECT_EQ(source->GetFilters(), Filters{over25});
}

TEST_F(DataMergeLists, AProcessFilterGoesWithItsLastClauseAndReturnsAfterAReload)
{
    process->GetRule()->GetClauses() = {clause};
    process->SetAction(DataMergeProcessFilter::Action::Replace);
    process->SetReplacementField("name");
    process->SetReplacementValue("X");
    SetFilters({selected, process, byAge});

    CheckOutput<DeleteDataMergeFilterClauseCommand>("Bob Ann Cy", process, process->GetRule(), clause);
    EXPECT_EQ(source->GetFilters(), (Filters{selected, byAge}));
    Reload();
    // The undo has to restore the clause, action, field and value: Ann and Cy, both over 25,
    // become X.
    Undo();
    EXPECT_EQ(Names(), "Bob X X");
}

TEST_F(DataMergeLists, WhatChangedNothingUndoesNothing)
{
    SetFilters({over25, byAge});
    auto const before = Snapshot();
    // None of these four edits has anything to do: two delete what is not there and two add what
    // is there already.
    Execute<DeleteDataMergeFilterCommand>(source, process);
    Execute<DeleteDataMergeFilterClauseCommand>(source, over25, rule, Clause("age", Operator::Less, "1"));
    Execute<AddDataMergeFilterCommand>(source, over25, nullptr);
    Execute<AddDataMergeFilterClauseCommand>(source, rule, clause, nullptr);
    Reload();
    while (Undo())
        EXPECT_TRUE(Snapshot() == before);
    while (Redo())
        EXPECT_TRUE(Snapshot() == before);
}

TEST_F(DataMergeLists, TheFiltersRunWithoutTheLockAndCanBeCancelled)
{
    SetFilters({over25});
    auto const observed = MakeCounted<ObservedFilter>();
    auto const command = MakeCounted<DeleteDataMergeFilterCommand>(source, over25);
    observed->onApply = [&] {
        EXPECT_FALSE(controller->IsWriterLocked());
        // Aborts the first run and clears the flag for undo and redo, whose direction is not Do.
        Kernel::SetAborted(command->GetProgressAbortPointer(), command->GetDirection() == DomainCommand::Direction::Do);
    };
    source->GetFilters().push_back(observed);

    Execute(command);
    EXPECT_EQ(source->GetFilters(), Filters{observed});
    // The cancelled run leaves the earlier output standing although the list has already lost
    // over25.
    EXPECT_EQ(Names(), "Ann Cy");
    Undo();
    Redo();
    EXPECT_EQ(Names(), "Ann Bob Cy Di");
}

} // namespace
