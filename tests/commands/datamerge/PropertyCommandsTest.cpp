#include "commands/datamerge/SetDataMergeFilterAllowedRecords.h"
#include "commands/datamerge/SetDataMergeFilterEnabledCommand.h"
#include "commands/datamerge/SetDataMergeJavaScriptFilterNameCommand.h"
#include "commands/datamerge/SetDataMergeJavaScriptFilterScriptCommand.h"
#include "commands/datamerge/SetDataMergeProcessFilterActionCommand.h"
#include "commands/datamerge/SetDataMergeProcessFilterReplacementFieldCommand.h"
#include "commands/datamerge/SetDataMergeProcessFilterReplacementValueCommand.h"
#include "commands/datamerge/SetDataMergeProcessFilterWarningMessageCommand.h"
#include "commands/datamerge/SetDataMergeSortFilterAscendingCommand.h"
#include "commands/datamerge/SetDataMergeSortFilterFieldIdCommand.h"
#include "commands/datamerge/SetDataMergeValueFilterClauseCombineCommand.h"
#include "commands/datamerge/SetDataMergeValueFilterFieldIdCommand.h"
#include "commands/datamerge/SetDataMergeValueFilterMatchValueCommand.h"
#include "commands/datamerge/SetDataMergeValueFilterMatchValuesCommand.h"
#include "commands/datamerge/SetDataMergeValueFilterMatchValuesIncludeAllCommand.h"
#include "commands/datamerge/SetDataMergeValueFilterOperatorCommand.h"
#include "commands/datamerge/SetDataMergeValueFilterRuleCombineCommand.h"
#include "tests/commands/datamerge/DataMergeFixture.h"

using namespace Commands;

namespace {

using DataMergeProperties = DataMergeFixture;

TEST_F(DataMergeProperties, EditsRulesAndClauses)
{
    rule->GetClauses().push_back(Clause("name", Operator::Equal, "Ann"));
    over25->GetRules().push_back(Rule({Clause("name", Operator::Equal, "Di")}));
    SetFilters({over25});
    CheckOutput<SetDataMergeValueFilterRuleCombineCommand>("Ann Di", over25, DataMergeRuleAggregateFunction::Any);
    CheckOutput<SetDataMergeValueFilterClauseCombineCommand>("Ann Cy Di", rule, DataMergeRuleAggregateFunction::Any);
    CheckOutput<SetDataMergeValueFilterMatchValueCommand>("Ann Di", clause, "41");
    CheckOutput<SetDataMergeValueFilterOperatorCommand>("Ann Bob Di", clause, Operator::Less);
}

TEST_F(DataMergeProperties, MatchValuesAreResetByTheFieldAndByIncludeAll)
{
    clause->SetOperator(Operator::IsOneOf);
    SetFilters({over25});
    CheckOutput<SetDataMergeValueFilterMatchValuesCommand>("Ann Cy", clause, "25", false);
    CheckOutput<SetDataMergeValueFilterMatchValuesIncludeAllCommand>("", clause, false);
    CheckOutput<SetDataMergeValueFilterMatchValuesCommand>("Cy", clause, "41", true);
    CheckOutput<SetDataMergeValueFilterFieldIdCommand>("", clause, "name");
    EXPECT_EQ(clause->GetMatchValues(), DataMergeValueSet(false));
}

TEST_F(DataMergeProperties, EditsSortsAndSelections)
{
    SetFilters({byAge, selected});
    CheckOutput<SetDataMergeFilterAllowedRecords>("Di Ann", selected,
                                                  Kernel::IndexRangeList({{9, 12}, {3, 7}, {0, 0}}));
    EXPECT_EQ(selected->GetAllowedIndexes(), Kernel::IndexRangeList({{0, 0}, {3, 3}}));
    CheckOutput<SetDataMergeFilterEnabledCommand>("Bob Di Ann Cy", selected, false);
    CheckOutput<SetDataMergeSortFilterAscendingCommand>("Cy Ann Bob Di", byAge, false);
    CheckOutput<SetDataMergeSortFilterFieldIdCommand>("Di Cy Bob Ann", byAge, "name");
}

TEST_F(DataMergeProperties, ASourceWithoutRecordsAllowsNoneEvenOnUndo)
{
    Execute<SetDataMergeFilterAllowedRecords>(AddSource("name"), selected, Kernel::IndexRangeList({{0, 5}}));
    EXPECT_EQ(selected->GetAllowedIndexes(), Kernel::IndexRangeList());
    Undo();
    EXPECT_EQ(selected->GetAllowedIndexes(), Kernel::IndexRangeList());
}

TEST_F(DataMergeProperties, AProcessFilterWarnsOrReplaces)
{
    process->GetRule()->GetClauses() = {clause};
    SetFilters({process});
    CheckOutput<SetDataMergeProcessFilterWarningMessageCommand>("Ann Bob Cy Di", process, "Too old");
    auto const warning = FindNotification<DataMergeWarningNotification>();
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->GetWarning().message.ToString(), "Too old");
    EXPECT_THAT(warning->GetWarning().records, testing::ElementsAre(0, 2));

    CheckOutput<SetDataMergeProcessFilterActionCommand>("Ann Bob Cy Di", process,
                                                        DataMergeProcessFilter::Action::Replace);
    CheckOutput<SetDataMergeProcessFilterReplacementValueCommand>("Ann Bob Cy Di", process, "X");
    CheckOutput<SetDataMergeProcessFilterReplacementFieldCommand>("X Bob X Di", process, "name");
    EXPECT_FALSE(FindNotification<DataMergeWarningNotification>());
}

TEST_F(DataMergeProperties, AScriptIsKeptButNotRun)
{
    auto const script = MakeCounted<DataMergeJavaScriptFilter>();
    SetFilters({script});
    Strings expected{"DataMergeWarning", "DataMergePreviewChanged", "DataMergeFilterOptionsChanged"};
    CheckOutput<SetDataMergeJavaScriptFilterNameCommand>("Ann Bob Cy Di", script, "Tidy");
    EXPECT_EQ(NotificationNames(), expected);
    EXPECT_EQ(TearDownHistory(), expected);

    CheckOutput<SetDataMergeJavaScriptFilterScriptCommand>("Ann Bob Cy Di", script, "return false;");
    expected.push_back("DataMergeSourceUpdated");
    EXPECT_EQ(NotificationNames(), expected);
    EXPECT_EQ(script->GetName(), "Tidy");
    EXPECT_EQ(script->GetScript(), "return false;");
}

TEST_F(DataMergeProperties, ThePreviewRowIsClampedAndUndoBringsItBack)
{
    over25->SetIsEnabled(false);
    SetFilters({over25});
    Execute<SetDataMergePreviewCommand>(source, true, 3);
    Execute<SetDataMergeFilterEnabledCommand>(source, over25, true);
    EXPECT_EQ(source->GetPreviewValue("name"), "Cy");
    Undo();
    EXPECT_EQ(source->GetPreviewValue("name"), "Di");
    Redo();
    EXPECT_EQ(source->GetPreviewRow(), 1u);
}

TEST_F(DataMergeProperties, OnlyEditsOfOnePropertyMerge)
{
    clause->GetMatchValues().SetValueIncluded("30", false);
    SetFilters({over25});
    auto const before = Snapshot();
    using MatchValues = SetDataMergeValueFilterMatchValuesCommand;
    EXPECT_EQ(Execute<SetDataMergeValueFilterFieldIdCommand>(source, clause, "n"), Outcome::Stacked);
    EXPECT_EQ(Execute<SetDataMergeValueFilterFieldIdCommand>(source, clause, "name"), Outcome::Merged);
    EXPECT_EQ(Execute<SetDataMergeValueFilterMatchValueCommand>(source, clause, "B"), Outcome::Stacked);
    EXPECT_EQ(Execute<SetDataMergeValueFilterMatchValueCommand>(nullptr, clause, "C"), Outcome::Stacked);
    EXPECT_EQ(Execute<MatchValues>(source, clause, "Ann", true), Outcome::Stacked);
    EXPECT_EQ(Execute<MatchValues>(source, clause, "Ann", false), Outcome::Merged);
    EXPECT_EQ(Execute<MatchValues>(source, clause, "Bob", false), Outcome::Stacked);
    EXPECT_EQ(Execute<MatchValues>(source, MakeCounted<DataMergeRuleClause>(), "Bob", true), Outcome::Stacked);

    auto const after = Snapshot();
    while (Undo()) {
    }
    EXPECT_TRUE(Snapshot() == before);
    while (Redo()) {
    }
    EXPECT_TRUE(Snapshot() == after);
}

} // namespace
