/*
 * Checks how a source turns raw text into records, and how filters compare and sort the values.
 * Most tests swap in a file or memory fetcher, read the records or run filters over them, and look
 * at the values, names and warnings. Data that cannot be read or parsed gives no records and one
 * warning instead of a partial result. One test forks a process that appends to the file during
 * the read, and the last one checks that a damaged filter list is refused on loading.
 */
#include "tests/commands/datamerge/DataMergeFixture.h"

#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct DataMergeData : DataMergeFixture
{
    std::size_t CountWarnings() const { return GetWarnings().size(); }
};

TEST_F(DataMergeData, ReadsQuotedAndRaggedRowsFromAFile)
{
    auto const path = testing::TempDir() + "corvane-data-merge-" + std::to_string(getpid()) + ".csv";
    // Covers a byte order mark, CRLF, a quoted comma, doubled quotes, a line break within quotes,
    // an empty line, a short row, a surplus field and a last row without a line end. The stream is
    // a temporary, so the file is closed and flushed before it is read.
    std::ofstream(path) << "\xEF\xBB\xBFname,note\r\n\"Ann, Jr\",\"a \"\"b\"\"\nc\"\r\n\r\nBob\r\n,x,surplus";
    source->SetFetcher(MakeCounted<DataMergeFileFetcher>(path));
    Reload();
    // The document was replaced by the reload, so the source has to be taken from the new one.
    source = document->GetDataMergeSettings().front();
    EXPECT_EQ(source->GetRecords().GetValues("name"), (Strings{"Ann, Jr", "Bob", ""}));
    EXPECT_EQ(source->GetRecords().GetValues("note"), (Strings{"a \"b\"\nc", "", "x"}));
    EXPECT_EQ(CountWarnings(), 0u);
    std::filesystem::remove(path);
}

TEST_F(DataMergeData, UnreadableDataIsAWarningWithoutRecords)
{
    // A folder in place of a file, a quote that is never closed, and a quote inside an unquoted
    // value. The good record Ann is not kept in the latter two.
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

TEST_F(DataMergeData, AFileOverTheSizeLimitIsRefusedBeforeItIsRead)
{
    // Sparse, so that it costs the disk nothing; read whole it would take more memory than the test has.
    auto const path = testing::TempDir() + "corvane-data-merge-huge-" + std::to_string(getpid()) + ".csv";
    std::ofstream(path) << "name\nAnn\n";
    std::filesystem::resize_file(path, 8 * DataMergeFetcher::MaxDataBytes);
    source->SetFetcher(MakeCounted<DataMergeFileFetcher>(path));
    EXPECT_NO_THROW(EXPECT_EQ(source->GetRecordCount(), 0u));
    // The sizes are written out, so a change of MaxDataBytes, here 1073741824, has to be made in
    // this text too.
    EXPECT_THAT(GetWarnings(), testing::ElementsAre(testing::HasSubstr(
                                   "holds 8589934592 bytes, more than the limit of 1073741824 (MaxDataBytes)")));
    std::filesystem::remove(path);
}

TEST_F(DataMergeData, AFileThatGrowsWhileItIsReadIsReadWholeAndSaysSo)
{
    // Long enough that the read takes a while, and ending in the first part of a record that another program is
    // writing: it writes the rest as soon as the file is opened to be read.
    auto const path = testing::TempDir() + "corvane-data-merge-growing-" + std::to_string(getpid()) + ".csv";
    // 524288 records of 26 bytes each, about 13 MB.
    constexpr std::size_t records = 1 << 19;
    std::string filler;
    for (std::size_t i = 0; i < records; ++i)
        filler += "Ann,a note of some length\n";
    bool readWholeAndSaid = false;
    // Whether the append falls into the read is a matter of timing, so a miss is tried again, up
    // to five times.
    for (int attempt = 0; attempt < 5 && !readWholeAndSaid; ++attempt) {
        std::ofstream(path, std::ios::trunc) << "name,note\n" << filler << "Zed,par";
        // Through this pipe the child says that its watch is in place. If the file were opened
        // earlier, the event would be lost and the child would wait for ever.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t const writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            int const watch = inotify_init();
            bool const watching = watch >= 0 && inotify_add_watch(watch, path.c_str(), IN_OPEN) >= 0;
            char byte = 1;
            // Sent even when the watch failed, so that the parent does not block; the exit status
            // reports the failure.
            bool const told = write(ready[1], &byte, 1) == 1;
            // Room for one event with the longest file name, aligned as the structure that the
            // kernel writes there.
            alignas(inotify_event) char event[sizeof(inotify_event) + NAME_MAX + 1];
            int const file =
                watching && told && read(watch, event, sizeof event) > 0 ? open(path.c_str(), O_WRONLY | O_APPEND) : -1;
            // Leaves without running the exit handlers or flushing the stream buffers that the
            // child inherited from the test.
            _exit(file >= 0 && write(file, "tial\n", 5) == 5 ? 0 : 1);
        }
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        close(ready[1]);
        source->SetFetcher(MakeCounted<DataMergeFileFetcher>(path));
        auto const names = source->GetRecords().GetValues("name");
        auto const notes = source->GetRecords().GetValues("note");
        auto const warnings = GetWarnings();
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // The append completes the last record and adds none, so the count is the same whenever it
        // arrives.
        ASSERT_EQ(names.size(), records + 1);
        ASSERT_EQ(names.back(), "Zed");
        // The rest may come after the read, when the file was as it stands throughout; or during it, when all of it
        // is read, with a warning that the file was still being written.
        if (notes.back() == "par") {
            EXPECT_THAT(warnings, testing::IsEmpty());
        } else {
            EXPECT_EQ(notes.back(), "partial");
        }
        readWholeAndSaid = notes.back() == "partial" && !warnings.empty();
        if (readWholeAndSaid) {
            EXPECT_THAT(warnings, testing::ElementsAre("The data source changed while it was read, and its last record "
                                                       "may not be whole"));
        }
    }
    EXPECT_TRUE(readWholeAndSaid) << "the rest came after the read five times";
    std::filesystem::remove(path);
}

TEST_F(DataMergeData, ValuesOfEveryLengthKeepTheirPlaceInRaggedRows)
{
    // Lengths from 255 on are kept apart from the short ones, so they are mixed here in one record and across records.
    std::string const long254(254, 'a');
    std::string const long255(255, 'b');
    std::string const long300(300, 'c');
    source->SetFetcher(MakeCounted<DataMergeMemoryFetcher>("name,note,age\n" + long255 + "," + long300 + ",1\n" +
                                                           "x\n" + long254 + ",,\"" + long255 + "\"\n,y," + long300 +
                                                           "\n"));
    // The first record holds two long values, so a mistake in counting them would shift the long
    // values of the later records.
    auto const& records = source->GetRecords();
    EXPECT_EQ(records.GetValues("name"), (Strings{long255, "x", long254, ""}));
    EXPECT_EQ(records.GetValues("note"), (Strings{long300, "", "", "y"}));
    EXPECT_EQ(records.GetValues("age"), (Strings{"1", "", long255, long300}));
    // An unknown field gives one empty text per record, not an empty list.
    EXPECT_EQ(records.GetValues("none"), (Strings{"", "", "", ""}));
}

TEST_F(DataMergeData, NumbersCompareBySizeAndNeverWithTexts)
{
    source->SetFetcher(MakeCounted<DataMergeMemoryFetcher>("name\nnan\n10\n9.0\nAnn\n-1"));
    // The first entry spells out std::tuple because the type of the list is deduced from it; the
    // braced ones convert to it. 9 equals 9.0 as a number, nan counts as a text, and Contains
    // compares the characters, so 0 is found in 10 and 9.0.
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

// Texts that share their first 16 bytes, ties, and numbers among texts, either way.
TEST_F(DataMergeData, ASortPutsNumbersBeforeTextsAndKeepsTheOrderOfEqualOnes)
{
    source->SetFetcher(
        MakeCounted<DataMergeMemoryFetcher>("name,key\nA,10\nB,x\nC,9.5\nD,prefix-prefix-prefix-b\n"
                                            "E,prefix-prefix-prefix-a\nF,10\nG,x\nH,\nI,-3\nK,\xc3\xa9\n"));
    auto const byKey = MakeCounted<DataMergeSortFilter>("key");
    SetFilters({byKey});
    // The empty key of H is a text and so follows the numbers, while A and F, both 10, stay in
    // file order. K comes last, as the first byte of its key is above every ASCII letter.
    EXPECT_EQ(Names(), "I C A F H E D B G K");
    byKey->SetAscending(false);
    // Setting the direction on the filter itself does not run the filters, so the update is
    // prepared and committed by hand.
    source->CommitUpdate(source->PrepareFilterUpdate(nullptr));
    // Not the first result backwards: texts now precede numbers, but the equal pairs B and G, and
    // A and F, keep their file order.
    EXPECT_EQ(Names(), "K B G D E H A F C I");
}

TEST_F(DataMergeData, AStoredListWithAGapOrARepeatIsRefused)
{
    for (auto const& filters : {Filters{byAge, nullptr}, Filters{byAge, byAge}}) {
        // Written straight into the list, past the commands, so that the snapshot holds a null
        // entry or the same filter twice.
        source->GetFilters() = filters;
        EXPECT_THROW(OpenDocument(Snapshot()), Kernel::LoadException);
    }
}

} // namespace
