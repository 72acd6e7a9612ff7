/*
 * Runs data merge filters while one chosen allocation fails, and checks what the source outputs,
 * what it warns of and what a save keeps. Both tests count k up from 1, open a FailingAllocation
 * around the run alone and stop at the first k that no allocation reached. The first test prepares
 * and commits updates on the source directly. The second goes through the command queue of a
 * document that is opened afresh for each k, then saves, reopens and undoes it to compare it with
 * the state from the start.
 */
#include "commands/datamerge/AddDataMergeFilterCommand.h"
#include "commands/datamerge/SetDataMergeFilterAllowedRecords.h"
#include "commands/datamerge/SetDataMergeSortFilterAscendingCommand.h"
#include "platform/document/history/Storage.h"
#include "tests/commands/datamerge/DataMergeFixture.h"
#include "tests/library/DocumentState.h"
#include "tests/wholeness/FailingAllocation.h"

#include <gtest/gtest.h>

namespace {

using DataMergeMemory = DataMergeFixture;

// The failure is not thrown at the caller: PrepareFilterUpdate still returns a payload, and
// committing that one empties the output and raises the warning. The second prepare and commit,
// with memory again, bring back "Ann Cy" and clear the warning, so each k starts from the same
// state.
TEST_F(DataMergeMemory, AFilterRunThatRunsOutOfMemoryWarnsAndTheNextRunReadsTheRecordsAgain)
{
    SetFilters({over25});
    ASSERT_EQ(Names(), "Ann Cy");
    long failures = 0;
    for (long k = 1;; ++k) {
        Counted<DataMergeSource::DataMergeSourcePayload> payload;
        bool failed = false;
        {
            FailingAllocation const failing(k);
            EXPECT_NO_THROW(payload = source->PrepareFilterUpdate(nullptr)) << "allocation " << k << " failing";
            failed = failing.HasFailed();
        }
        // Here k lies past the last allocation of the run, so every one before it has had its turn
        // at failing.
        if (!failed)
            break;
        ++failures;
        source->CommitUpdate(payload);
        EXPECT_EQ(Names(), "") << "allocation " << k << " failing";
        EXPECT_EQ(GetWarnings(), Strings{"The data source is too large for the memory there is"});
        source->CommitUpdate(source->PrepareFilterUpdate(nullptr));
        EXPECT_EQ(Names(), "Ann Cy") << "after allocation " << k << " failed";
        EXPECT_EQ(GetWarnings(), Strings{});
    }
    // Without this, a run that allocates nothing would end the loop at k = 1 and pass untested.
    EXPECT_GT(failures, 0);
}

/// Four people sorted by age, some of them chosen, and a filter of those over 25 added while memory runs out in one of
/// the phases of that step. What the source outputs then is lost for the moment, and must not find its way into what is
/// saved: neither through a choice of records made meanwhile nor through undoing the choice before.
TEST_F(DataMergeMemory, AFilterRunThatRunsOutOfMemoryLeavesNothingInWhatIsSaved)
{
    using Ranges = Kernel::IndexRangeList;
    struct Case
    {
        char const* name;
        // With 2, for Redo, the add is executed and undone with memory to spare, and only the Redo
        // meets the failure.
        int stepsBefore; ///< Of the add's Execute, Undo and Redo, those before the phase that runs out.
    };
    SetFilters({selected, byAge});
    auto const initial = DocumentState(*controller);
    ASSERT_EQ(initial.records, "Bob Ann Cy ;");
    // Initial is taken before this choice, so undoing the whole history has to lead back past it,
    // to the records as they were in initial.
    Execute<Commands::SetDataMergeFilterAllowedRecords>(source, selected, Ranges({{0, 3}}));
    auto const start = SaveDocumentAndHistory(*controller);

    for (auto const& [name, stepsBefore] : {Case{"Execute", 0}, Case{"Undo", 1}, Case{"Redo", 2}}) {
        SCOPED_TRACE(name);
        long caught = 0;
        for (long k = 1;; ++k) {
            auto const opened = OpenDocument(start);
            auto& queue = opened->GetQueue();
            auto const openedSource = opened->GetDocument()->GetDataMergeSettings().front();
            auto const openedSelected =
                CachedInterfaceCast<DataMergeSelectedRecordsFilter>(openedSource->GetFilters().front());
            auto const over = ValueFilter({Rule({Clause("age", Operator::Greater, "25")})});
            // Index 0 executes the add, 1 undoes it and 2 redoes it. The command is made inside
            // the call, so for Execute its own allocations are among those that fail.
            auto const step = [&](int index) {
                if (index == 0)
                    return queue.Execute(MakeCounted<Commands::AddDataMergeFilterCommand>(openedSource, over,
                                                                                          nullptr)) == Outcome::Stacked;
                return index == 1 ? queue.Undo() : queue.Redo();
            };
            for (int before = 0; before < stepsBefore; ++before)
                ASSERT_TRUE(step(before));
            bool failed = false;
            bool threw = false;
            {
                FailingAllocation const failing(k);
                try {
                    step(stepsBefore);
                } catch (std::bad_alloc const&) {
                    threw = true; // taken back whole, as every step that throws
                }
                failed = failing.HasFailed();
            }
            if (!failed)
                break;
            // A step that threw is not in question here: the checks below are for a failure that
            // the filter run dealt with, after which the step stands with its output lost.
            if (threw)
                continue;
            ++caught;
            SCOPED_TRACE("allocation " + std::to_string(k) + " failing");
            EXPECT_EQ(FindStructuralFault(*opened->GetDocument()), std::nullopt);
            // An update from a filter after the first reads the lost records again too.
            Counted<DataMergeSortFilter> openedByAge;
            // The sort is looked up by its type, the first one found being kept, so its place
            // among the filters does not matter.
            for (auto const& filter : openedSource->GetFilters())
                openedByAge = openedByAge ? openedByAge : CachedInterfaceCast<DataMergeSortFilter>(filter);
            ASSERT_TRUE(openedByAge);
            queue.Execute(
                MakeCounted<Commands::SetDataMergeSortFilterAscendingCommand>(openedSource, openedByAge, false));
            EXPECT_EQ(FindStructuralFault(*opened->GetDocument()), std::nullopt) << "after an update from the sort";
            // The records' text ends in a semicolon, as in "Bob Ann Cy ;", so a lone one means
            // that no record is output.
            EXPECT_NE(DocumentState(*opened).records, ";");

            queue.Execute(MakeCounted<Commands::SetDataMergeFilterAllowedRecords>(openedSource, openedSelected,
                                                                                  Ranges({{1, 2}})));
            EXPECT_EQ(Allowed(*openedSelected), "1 2");
            EXPECT_EQ(FindStructuralFault(*opened->GetDocument()), std::nullopt) << "after the next update";
            // The way back is tried in both orders, since lost output could slip into the saved
            // records or into the history: here the document is saved, reopened and then undone,
            // below it is undone first and then saved.
            auto const reopened = OpenDocument(SaveDocumentAndHistory(*opened));
            while (reopened->GetQueue().GetUndoCount() > 0)
                ASSERT_TRUE(reopened->GetQueue().Undo());
            EXPECT_EQ(DocumentState(*reopened).FindDifference(initial), "") << "reopened and undone";

            while (queue.GetUndoCount() > 0)
                ASSERT_TRUE(queue.Undo());
            EXPECT_EQ(DocumentState(*OpenDocument(SaveDocumentAndHistory(*opened))).FindDifference(initial), "")
                << "undone and reopened";
        }
        // At least one failure of each phase must have been met without a throw, or the checks
        // above never ran.
        EXPECT_GT(caught, 0);
    }
}

} // namespace
