#include "tests/commands/datamerge/DataMergeFixture.h"
#include "tests/wholeness/FailingAllocation.h"

#include <gtest/gtest.h>

namespace {

using DataMergeMemory = DataMergeFixture;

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
    EXPECT_GT(failures, 0);
}

} // namespace
