/*
 * Times the command that gives a rule clause a new match value, on a data merge source parsed from
 * a CSV table built in memory. The source sits in the document's settings with a value filter and
 * a sort filter, and the command runs through the controller's queue, so the queue's own work is
 * timed too.
 */
#include "commands/datamerge/SetDataMergeValueFilterMatchValueCommand.h"

#include <benchmark/benchmark.h>
#include <random>

using Kernel::MakeCounted;

namespace {

Kernel::String MakeTable(std::int64_t recordCount)
{
    // The default seed makes every run build the same table.
    std::minstd_rand random;
    Kernel::String table = "name,age\n";
    for (std::int64_t record = 0; record < recordCount; ++record) {
        table += "Person " + std::to_string(random());
        // The second draw has its own statement, which fixes the order of the two; ages run from 0
        // to 99.
        table += "," + std::to_string(random() % 100) + "\n";
    }
    return table;
}

/// Ten times the records should cost at most fifteen times as much.
void SetFilterProperty(benchmark::State& state)
{
    auto const controller = DocumentController::Create({0, 0, 100, 100});
    auto const source = MakeCounted<DataMergeSource>(MakeCounted<DataMergeMemoryFetcher>(MakeTable(state.range(0))),
                                                     MakeCounted<DataMergeCsvParser>());
    auto const clause = MakeCounted<DataMergeRuleClause>("age", DataMergeRuleOperator::Greater, "0");
    auto const rule = MakeCounted<DataMergeRule>(DataMergeRule::Clauses{clause});
    source->GetFilters() = {MakeCounted<DataMergeRecordValueFilter>(DataMergeRecordValueFilter::Rules{rule}),
                            MakeCounted<DataMergeSortFilter>("name")};
    controller->GetDocument()->GetDataMergeSettings().push_back(source);
    benchmark::DoNotOptimize(source->GetRecordCount()); // parsing happens once, and is not what is measured

    for (auto _ : state)
        controller->GetQueue().Execute(
            MakeCounted<Commands::SetDataMergeValueFilterMatchValueCommand>(source, clause, "25"));
}

BENCHMARK(SetFilterProperty)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
