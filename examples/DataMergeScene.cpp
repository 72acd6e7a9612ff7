/*
 * Sorts and filters a small table by commands, prints the records after each stage and then undoes
 * everything.
 */
#include "commands/datamerge/AddDataMergeFilterCommand.h"
#include "commands/datamerge/SetDataMergeSortFilterAscendingCommand.h"
#include "examples/Tour.h"

using Kernel::MakeCounted;

namespace {

void PrintRecords(std::string_view heading, DataMergeSource const& source)
{
    // The two lists are read by the same row number, so they must be equally long.
    auto const names = source.GetRecords().GetValues("name");
    auto const ages = source.GetRecords().GetValues("age");
    std::cout << heading << ":\n";
    for (std::size_t row = 0; row < names.size(); ++row)
        std::cout << "  " << names[row] << ", " << ages[row] << '\n';
}

void Play(std::filesystem::path const&)
{
    auto const controller = DocumentController::Create({0, 0, 200, 100});
    auto const source =
        MakeCounted<DataMergeSource>(MakeCounted<DataMergeMemoryFetcher>("name,age\nAnn,30\nBob,25\nCy,41\nDi,25\n"),
                                     MakeCounted<DataMergeCsvParser>());
    // Put in directly and not through the queue, so the undoing below leaves the source in place.
    controller->GetDocument()->GetDataMergeSettings().push_back(source);
    PrintRecords("A table", *source);

    auto& queue = controller->GetQueue();
    auto const sort = MakeCounted<DataMergeSortFilter>("age");
    queue.Execute(MakeCounted<Commands::AddDataMergeFilterCommand>(source, sort, nullptr));
    // Turns the order round: Cy with 41 comes first, then Ann with 30, then the two aged 25.
    queue.Execute(MakeCounted<Commands::SetDataMergeSortFilterAscendingCommand>(source, sort, false));
    PrintRecords("Oldest first", *source);

    auto const rule = MakeCounted<DataMergeRule>();
    // Greater is strict, so Bob and Di at exactly 25 drop out and Cy and Ann remain.
    rule->GetClauses().push_back(MakeCounted<DataMergeRuleClause>("age", DataMergeRuleOperator::Greater, "25"));
    auto const filter = MakeCounted<DataMergeRecordValueFilter>(DataMergeRecordValueFilter::Rules{rule});
    queue.Execute(MakeCounted<Commands::AddDataMergeFilterCommand>(source, filter, nullptr));
    PrintRecords("Only those over 25", *source);

    // Undo returns false once nothing is left to undo, which ends the loop.
    while (queue.Undo()) {
    }
    PrintRecords("After undoing it all", *source);
}

Scene const scene(90, "Data merge", Play);

} // namespace
