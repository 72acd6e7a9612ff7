#include "tests/commands/datamerge/DataMergeFixture.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

struct DataMergeData : DataMergeFixture
{
    std::size_t CountWarnings() const
    {
        Kernel::NotificationList warnings;
        source->GetWarnings()->Notify(warnings, controller);
        return warnings.size();
    }
};

TEST_F(DataMergeData, ReadsQuotedAndRaggedRowsFromAFile)
{
    auto const path = testing::TempDir() + "corvane-data-merge-" + std::to_string(getpid()) + ".csv";
    std::ofstream(path) << "\xEF\xBB\xBFname,note\r\n\"Ann, Jr\",\"a \"\"b\"\"\nc\"\r\n\r\nBob\r\n,x,surplus";
    source->SetFetcher(MakeCounted<DataMergeFileFetcher>(path));
    Reload();
    source = document->GetDataMergeSettings().front();
    EXPECT_EQ(source->GetRecords().GetValues("name"), (Strings{"Ann, Jr", "Bob", ""}));
    EXPECT_EQ(source->GetRecords().GetValues("note"), (Strings{"a \"b\"\nc", "", "x"}));
    EXPECT_EQ(CountWarnings(), 0u);
    std::filesystem::remove(path);
}

TEST_F(DataMergeData, UnreadableDataIsAWarningWithoutRecords)
{
    for (auto const& fetcher :
         std::vector<Counted<DataMergeFetcher>>{MakeCounted<DataMergeFileFetcher>(testing::TempDir()),
                                                MakeCounted<DataMergeMemoryFetcher>("name\nAnn\n\"Bob"),
                                                MakeCounted<DataMergeMemoryFetcher>("name\nAnn\nB\"ob\n")}) {
        source->SetFetcher(fetcher);
        EXPECT_EQ(source->GetRecordCount(), 0u);
        SetFilters({byAge});
        EXPECT_EQ(CountWarnings(), 1u);
    }
}

TEST_F(DataMergeData, NumbersCompareBySizeAndNeverWithTexts)
{
    source->SetFetcher(MakeCounted<DataMergeMemoryFetcher>("name\nnan\n10\n9.0\nAnn\n-1"));
    for (auto const& [test, value, expected] : {std::tuple(Operator::Equal, "9", "9.0"),
                                                {Operator::NotEqual, "9", "-1 10 Ann nan"},
                                                {Operator::Less, "9", "-1"},
                                                {Operator::LessOrEqual, "9", "-1 9.0"},
                                                {Operator::Greater, "9", "10"},
                                                {Operator::GreaterOrEqual, "Ann", "Ann nan"},
                                                {Operator::Contains, "0", "9.0 10"}}) {
        SetFilters({ValueFilter({Rule({Clause("name", test, value)})}), MakeCounted<DataMergeSortFilter>("name")});
        EXPECT_EQ(Names(), expected);
    }
}

TEST_F(DataMergeData, AStoredListWithAGapOrARepeatIsRefused)
{
    for (auto const& filters : {Filters{byAge, nullptr}, Filters{byAge, byAge}}) {
        source->GetFilters() = filters;
        EXPECT_THROW(OpenDocument(Snapshot()), Kernel::LoadException);
    }
}

} // namespace
