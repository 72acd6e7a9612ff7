#include "platform/kernel/Rollback.h"
#include "tests/wholeness/FailingAllocation.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

namespace {

using Kernel::Counted;
using Kernel::Rollback;

struct Item : Kernel::Countable
{};
struct Owner : Kernel::Countable
{
    std::vector<Counted<Item>> list;
};

// An insert into a full list of handles needs memory twice, for the longer list and for its note: whichever fails, the
// list and each handle's count are as they were, and the insert that succeeds at last shifts the others as it should.
TEST(ListEditMemory, AnInsertIntoAListOfHandlesThatRunsOutOfMemoryChangesNothing)
{
    auto const owner = Kernel::MakeCounted<Owner>();
    for (int i = 0; i < 5; ++i)
        owner->list.push_back(Kernel::MakeCounted<Item>());
    owner->list.shrink_to_fit();
    auto const before = owner->list;
    auto const item = Kernel::MakeCounted<Item>();
    long failures = 0;
    for (long k = 1;; ++k) {
        auto list = before;
        list.shrink_to_fit();
        owner->list.swap(list);
        list.clear();
        bool failed = false;
        {
            Rollback step;
            try {
                FailingAllocation const failing(k);
                Rollback::Insert(owner.Get(), owner->list, 2, item);
                failed = failing.HasFailed();
                if (failed)
                    ADD_FAILURE() << "allocation " << k << " failed without a throw";
            } catch (std::bad_alloc const&) {
                failed = true;
            }
            if (!failed)
                step.Commit();
        }
        if (!failed) {
            auto expected = before;
            expected.insert(expected.begin() + 2, item);
            EXPECT_EQ(owner->list, expected);
            break;
        }
        ++failures;
        EXPECT_EQ(owner->list, before) << "allocation " << k << " failing";
        // Once the list lets go, each object is the test's alone again: no count was lost or left behind.
        owner->list.clear();
        EXPECT_TRUE(item.IsUnique()) << "allocation " << k << " failing";
        for (auto const& kept : before)
            EXPECT_TRUE(kept.IsUnique()) << "allocation " << k << " failing";
    }
    EXPECT_GE(failures, 2);
    owner->list.clear();
    EXPECT_TRUE(item.IsUnique());
}

} // namespace
