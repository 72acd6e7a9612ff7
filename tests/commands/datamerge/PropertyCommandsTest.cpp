/*
 * Edits single properties of filters, rules and clauses through commands, and checks the output,
 * the stored values and the notifications. The people are Ann, Bob, Cy and Di as records 0 to 3;
 * Bob and Di are 25, Cy is 41 and Ann lies between. Further tests cover which edits merge into one
 * undo step and how the preview row follows the output. The ChosenRecords tests save a document
 * with its history, change the data file behind it, and reopen it. They show that a new choice of
 * records is cut to the records that can be read, while undo and redo restore a choice exactly as
 * it was.
 */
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

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace Commands;

namespace {

using DataMergeProperties = DataMergeFixture;

/// Data that was read whole yet comes with a warning, as a file that another program wrote to while it was read.
class WarnedFetcher : public DataMergeFetcher
{
    CORVANE_SERIALISABLE(WarnedFetcher)

    explicit WarnedFetcher(Kernel::String data = {}) : m_data(std::move(data)) {}
    // Returns data and warning together, so a caller that takes a warning to mean that there is no
    // data goes wrong with this fetcher.
    DataMergeFetched Fetch() const override { return {m_data, "The data source changed while it was read"}; }
    Counted<DataMergeFetcher> Clone() const override { return MakeCounted<WarnedFetcher>(m_data); }
    // Nothing is written and Load reads nothing, so the data does not survive saving and loading.
    // A test that reopens its document cannot count on it.
    void Save(Kernel::OutSerialiser&) const override {}
    bool Load(Kernel::InSerialiser const&, Kernel::FileStore&, unsigned short) override { return true; }

private:
    Kernel::String m_data;
};
CORVANE_REGISTER(WarnedFetcher, "tWFt"_tag);

TEST_F(DataMergeProperties, EditsRulesAndClauses)
{
    rule->GetClauses().push_back(Clause("name", Operator::Equal, "Ann"));
    over25->GetRules().push_back(Rule({Clause("name", Operator::Equal, "Di")}));
    SetFilters({over25});
    // Either rule now suffices: the first wants over 25 and the name Ann, the second the name Di.
    CheckOutput<SetDataMergeValueFilterRuleCombineCommand>("Ann Di", over25, DataMergeRuleAggregateFunction::Any);
    CheckOutput<SetDataMergeValueFilterClauseCombineCommand>("Ann Cy Di", rule, DataMergeRuleAggregateFunction::Any);
    // Cy is 41 and so not greater than 41. Ann stays through the clause on her name, and Di
    // through the second rule.
    CheckOutput<SetDataMergeValueFilterMatchValueCommand>("Ann Di", clause, "41");
    CheckOutput<SetDataMergeValueFilterOperatorCommand>("Ann Bob Di", clause, Operator::Less);
}

TEST_F(DataMergeProperties, MatchValuesAreResetByTheFieldAndByIncludeAll)
{
    clause->SetOperator(Operator::IsOneOf);
    SetFilters({over25});
    // Leaving out the one value 25 drops both Bob and Di.
    CheckOutput<SetDataMergeValueFilterMatchValuesCommand>("Ann Cy", clause, "25", false);
    // Including nothing also wipes the single exception made before, so that adding 41 next yields
    // Cy alone.
    CheckOutput<SetDataMergeValueFilterMatchValuesIncludeAllCommand>("", clause, false);
    CheckOutput<SetDataMergeValueFilterMatchValuesCommand>("Cy", clause, "41", true);
    CheckOutput<SetDataMergeValueFilterFieldIdCommand>("", clause, "name");
    // Values picked for ages mean nothing for names, so the change of field drops 41. The set
    // stays one that includes nothing by default.
    EXPECT_EQ(clause->GetMatchValues(), DataMergeValueSet(false));
}

TEST_F(DataMergeProperties, EditsSortsAndSelections)
{
    SetFilters({byAge, selected});
    // The ranges are put in order and cut to the four records: 9 to 12 falls away and 3 to 7
    // becomes 3. The indexes count records of the source, not rows of the sorted output, where
    // rows 0 and 3 would be Bob and Cy.
    CheckOutput<SetDataMergeFilterAllowedRecords>("Di Ann", selected,
                                                  Kernel::IndexRangeList({{9, 12}, {3, 7}, {0, 0}}));
    EXPECT_EQ(selected->GetAllowedIndexes(), Kernel::IndexRangeList({{0, 0}, {3, 3}}));
    CheckOutput<SetDataMergeFilterEnabledCommand>("Bob Di Ann Cy", selected, false);
    CheckOutput<SetDataMergeSortFilterAscendingCommand>("Cy Ann Bob Di", byAge, false);
    CheckOutput<SetDataMergeSortFilterFieldIdCommand>("Di Cy Bob Ann", byAge, "name");
}

TEST_F(DataMergeProperties, ASourceWithoutRecordsAllowsNoneAndUndoGivesBackTheEarlierChoice)
{
    // A header without any records: the data can be read, so the choice is cut to nothing rather
    // than kept as given.
    auto const empty = AddSource("name");
    empty->GetFilters() = {selected};
    Execute<SetDataMergeFilterAllowedRecords>(empty, selected, Kernel::IndexRangeList({{0, 5}}));
    EXPECT_EQ(selected->GetAllowedIndexes(), Kernel::IndexRangeList());
    Undo();
    // Undo puts back the stored earlier choice without fitting it to the source, which has no
    // record 0 to 2 either.
    EXPECT_EQ(selected->GetAllowedIndexes(), Kernel::IndexRangeList({{0, 2}}));
    Redo();
    EXPECT_EQ(selected->GetAllowedIndexes(), Kernel::IndexRangeList());
}

TEST_F(DataMergeProperties, EveryStepPassesOnTheWarningsAsTheyStandAlsoWhereItLeavesThemAsTheyWere)
{
    process->GetRule()->GetClauses() = {Clause("age", Operator::Greater, "25")};
    process->SetWarningMessageValue("Too old");
    // With over25 and the script disabled, the warning can come only from process, and the first
    // two steps leave it as it is.
    over25->SetIsEnabled(false);
    auto const script = MakeCounted<DataMergeJavaScriptFilter>();
    script->SetIsEnabled(false);
    SetFilters({process, over25, script});
    // An edit of a disabled filter, of a name, and one that changes the warnings.
    Counted<DocumentCommand> const steps[]{
        // This clause belongs to the disabled over25, so the edit changes neither the output nor
        // the warnings.
        MakeCounted<SetDataMergeValueFilterMatchValueCommand>(source, clause, "41"),
        MakeCounted<SetDataMergeJavaScriptFilterNameCommand>(source, script, "Tidy"),
        MakeCounted<SetDataMergeProcessFilterWarningMessageCommand>(source, process, "Older"),
    };
    for (auto const& step : steps) {
        SCOPED_TRACE(step->GetDescription().ToString());
        Execute(step);
        // Phase 0 looks at the step as executed, 1 at its undo and 2 at its redo. Each must send
        // the warnings again, even where they are the same as before.
        for (auto const phase : {0, 1, 2}) {
            if (phase == 1)
                Undo();
            else if (phase == 2)
                Redo();
            EXPECT_TRUE(FindNotification<DataMergeWarningNotification>()) << phase;
            EXPECT_TRUE(FindNotification<DataMergeFilterOptionsChangedNotification>()) << phase;
        }
    }
}

TEST_F(DataMergeProperties, ASourceReadWithAWarningStillFitsANewChoiceToItsRecords)
{
    source->SetFetcher(MakeCounted<WarnedFetcher>("name\nAnn\nBob\nCy\n"));
    SetFilters({selected});
    Execute<SetDataMergeFilterAllowedRecords>(source, selected, Kernel::IndexRangeList({{1, 5}}));
    // Three records were read, so 1 to 5 is cut to 1 and 2. Whether the choice is cut depends on
    // having data, not on the absence of a warning.
    EXPECT_EQ(Allowed(*selected), "1 2");
    EXPECT_EQ(Names(), "Bob Cy");
}

TEST_F(DataMergeProperties, AProcessFilterWarnsOrReplaces)
{
    process->GetRule()->GetClauses() = {clause};
    SetFilters({process});
    CheckOutput<SetDataMergeProcessFilterWarningMessageCommand>("Ann Bob Cy Di", process, "Too old");
    auto const warning = FindNotification<DataMergeWarningNotification>();
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->GetWarning().message.ToString(), "Too old");
    // Ann and Cy match the clause; the warning names them by their record indexes, and the output
    // keeps all four names.
    EXPECT_THAT(warning->GetWarning().records, testing::ElementsAre(0, 2));

    CheckOutput<SetDataMergeProcessFilterActionCommand>("Ann Bob Cy Di", process,
                                                        DataMergeProcessFilter::Action::Replace);
    // Without a field to write to, the value has no effect yet. Setting the field in the next step
    // is what replaces Ann and Cy.
    CheckOutput<SetDataMergeProcessFilterReplacementValueCommand>("Ann Bob Cy Di", process, "X");
    CheckOutput<SetDataMergeProcessFilterReplacementFieldCommand>("X Bob X Di", process, "name");
    EXPECT_FALSE(FindNotification<DataMergeWarningNotification>());
}

TEST_F(DataMergeProperties, AScriptIsKeptButNotRun)
{
    auto const script = MakeCounted<DataMergeJavaScriptFilter>();
    SetFilters({script});
    // The order matters, as the vectors are compared element by element. The warning is there
    // because the enabled script is not run, which also leaves the four names as they were.
    Strings expected{"DataMergeWarning", "DataMergePreviewChanged", "DataMergeFilterOptionsChanged"};
    CheckOutput<SetDataMergeJavaScriptFilterNameCommand>("Ann Bob Cy Di", script, "Tidy");
    EXPECT_EQ(NotificationNames(), expected);
    EXPECT_EQ(TearDownHistory(), expected);

    CheckOutput<SetDataMergeJavaScriptFilterScriptCommand>("Ann Bob Cy Di", script, "return false;");
    // A new script is announced as an update of the source on top of the three notifications that
    // a new name sends.
    expected.push_back("DataMergeSourceUpdated");
    EXPECT_EQ(NotificationNames(), expected);
    EXPECT_EQ(script->GetName(), "Tidy");
    EXPECT_EQ(script->GetScript(), "return false;");
}

TEST_F(DataMergeProperties, ThePreviewRowIsClampedAndUndoBringsItBack)
{
    over25->SetIsEnabled(false);
    SetFilters({over25});
    // Row 3 is Di while over25 is disabled. Enabling it leaves Ann and Cy, so the row is clamped
    // to 1, the last one.
    Execute<SetDataMergePreviewCommand>(source, true, 3);
    Execute<SetDataMergeFilterEnabledCommand>(source, over25, true);
    EXPECT_EQ(source->GetPreviewValue("name"), "Cy");
    Undo();
    // The earlier row has to be remembered by the command: from the clamped row 1 alone, undo
    // would show Bob.
    EXPECT_EQ(source->GetPreviewValue("name"), "Di");
    Redo();
    EXPECT_EQ(source->GetPreviewRow(), 1u);
}

TEST_F(DataMergeProperties, OnlyEditsOfOnePropertyMerge)
{
    // The change of field below drops this exception, so the undo has to bring it back for the
    // snapshots to agree.
    clause->GetMatchValues().SetValueIncluded("30", false);
    SetFilters({over25});
    auto const before = Snapshot();
    using MatchValues = SetDataMergeValueFilterMatchValuesCommand;
    EXPECT_EQ(Execute<SetDataMergeValueFilterFieldIdCommand>(source, clause, "n"), Outcome::Stacked);
    // Same command, source and clause as the edit before, so the two become one step.
    EXPECT_EQ(Execute<SetDataMergeValueFilterFieldIdCommand>(source, clause, "name"), Outcome::Merged);
    EXPECT_EQ(Execute<SetDataMergeValueFilterMatchValueCommand>(source, clause, "B"), Outcome::Stacked);
    // The same property of the same clause, but without the source, which is enough to keep the
    // steps apart.
    EXPECT_EQ(Execute<SetDataMergeValueFilterMatchValueCommand>(nullptr, clause, "C"), Outcome::Stacked);
    EXPECT_EQ(Execute<MatchValues>(source, clause, "Ann", true), Outcome::Stacked);
    // Match values merge for one and the same value: Ann after Ann does, Bob after Ann does not.
    // The last line shows that another clause keeps them apart as well.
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

/// Records 0 to 8 of a file of ten people chosen, and the document saved with its history.
struct ChosenRecords : DataMergeFixture
{
    using Ranges = Kernel::IndexRangeList;

    ChosenRecords()
    {
        WritePeople(10);
        source->SetFetcher(MakeCounted<DataMergeFileFetcher>(path));
        SetFilters({selected});
        // Two edits that merge into one step.
        Execute<SetDataMergeFilterAllowedRecords>(source, selected, Ranges({{0, 5}}));
        // As the two edits are one step, a single undo goes from 0 to 8 straight back to the
        // fixture's choice of 0 to 2, never to 0 to 5.
        EXPECT_EQ(Execute<SetDataMergeFilterAllowedRecords>(source, selected, Ranges({{0, 8}})), Outcome::Merged);
        saved = SaveDocumentAndHistory(*controller);
    }
    ~ChosenRecords() override
    {
        // A test can end early with the path missing, without permissions or as a folder. The
        // error code keeps a missing path from throwing in the destructor, and remove_all copes
        // with a folder.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(path);
    }

    void WritePeople(int count)
    {
        // The path may be a folder or a FIFO by now. Opening a FIFO for writing would block until
        // somebody reads it, so whatever is there goes first.
        std::filesystem::remove_all(path);
        std::ofstream file(path);
        file << "name\n";
        for (int person = 0; person < count; ++person)
            file << "P" << person << '\n';
    }

    /// Carries on with the document opened from the bytes.
    void Open(Kernel::Bytes const& bytes)
    {
        // The pointers that the fixture held belong to the document before, so source and selected
        // have to be fetched again. The cast relies on the selection being the first filter. The
        // other filters of the fixture are not fetched again and must not be used for edits after
        // this.
        controller = OpenDocument(bytes);
        document = controller->GetDocument();
        source = document->GetDataMergeSettings().front();
        selected = CachedInterfaceCast<DataMergeSelectedRecordsFilter>(source->GetFilters().front());
    }

    // The process id keeps test processes that run at the same time from sharing the file.
    std::string const path = testing::TempDir() + "corvane-chosen-records-" + std::to_string(getpid()) + ".csv";
    std::error_code ignored;
    Kernel::Bytes saved;
};

TEST_F(ChosenRecords, UndoAndRedoGiveBackTheChoiceWhateverBecameOfTheFile)
{
    struct Case
    {
        char const* name;
        std::function<void(std::string const&)> change;
        bool unreadable;
    };
    auto const grow = [](std::string const& file) {
        // One byte over the limit, the smallest size that has to be refused.
        std::filesystem::resize_file(file, DataMergeFetcher::MaxDataBytes + 1); // sparse
    };
    // The last member tells whether a warning about reading is due. An emptied file and one with
    // five people can still be read, so they ask for none.
    std::vector<Case> cases = {
        {"removed", [](std::string const& file) { std::filesystem::remove(file); }, true},
        {"emptied", [](std::string const& file) { std::ofstream{file}; }, false},
        {"a folder",
         [](std::string const& file) {
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         },
         true},
        {"a FIFO",
         [](std::string const& file) {
             std::filesystem::remove(file);
             // A plain blocking open for reading would hang here, since nothing ever writes to the
             // FIFO. A failed assertion leaves just this lambda, not the test.
             ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
         },
         true},
        {"over MaxDataBytes", grow, true},
        {"five people", [this](std::string const&) { WritePeople(5); }, false},
    };
    // Root reads a file whatever its mode says.
    if (geteuid() != 0)
        cases.push_back({"unreadable", [](std::string const& file) { chmod(file.c_str(), 0); }, true});

    for (auto const& [name, change, unreadable] : cases) {
        SCOPED_TRACE(name);
        // The file changes before the document is opened, so the opened source never sees the ten
        // people.
        change(path);
        Open(saved);
        ASSERT_TRUE(Undo());
        EXPECT_EQ(Allowed(*selected), "0 1 2");
        if (unreadable) {
            EXPECT_THAT(GetWarnings(), testing::ElementsAre(testing::HasSubstr("could not be read")));
        }
        ASSERT_TRUE(Redo());
        // Redo restores the choice without cutting it, even where five people are left and a new
        // choice would end at 4.
        EXPECT_EQ(Allowed(*selected), "0 1 2 3 4 5 6 7 8");
        // Another filter's edit runs the filters again.
        Execute<SetDataMergeFilterEnabledCommand>(source, selected, false);
        Undo();
        EXPECT_EQ(Allowed(*selected), "0 1 2 3 4 5 6 7 8");

        // Once the file is back the choice is as the user left it.
        auto const left = SaveDocumentAndHistory(*controller);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        // Also readies the file for the next case, which starts from ten people again.
        WritePeople(10);
        Open(left);
        EXPECT_EQ(Names(), "P0 P1 P2 P3 P4 P5 P6 P7 P8");
        EXPECT_EQ(GetWarnings(), Strings{});
        // The history went through a second save and still leads back to the choice of 0 to 2.
        ASSERT_TRUE(Undo());
        EXPECT_EQ(Names(), "P0 P1 P2");
    }
}

TEST_F(ChosenRecords, ANewChoiceOnASourceThatCannotBeReadStandsAsGiven)
{
    std::filesystem::remove(path);
    Open(saved);
    // With nothing read there is no record count to cut to, so even 12 to 14 stay, beyond the ten
    // people the file once had.
    Execute<SetDataMergeFilterAllowedRecords>(source, selected, Ranges({{0, 3}, {12, 14}}));
    EXPECT_EQ(Allowed(*selected), "0 1 2 3 12 13 14");
    Undo();
    Redo();
    EXPECT_EQ(Allowed(*selected), "0 1 2 3 12 13 14");
}

} // namespace
