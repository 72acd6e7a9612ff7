#include "platform/kernel/Dispatch.h"
#include "tests/wholeness/FailingAllocation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {

enum Exit
{
    Completed = 10,
    FailureReachedTheCaller = 11,
};

/// Starts the pool, which happens once in a process, with the k-th allocation failing.
[[noreturn]] void StartThePool(long k)
{
    {
        FailingAllocation const failing(k);
        try {
            Kernel::Dispatch::DispatchParallelFor(64, [](unsigned long long) {});
        } catch (std::bad_alloc const&) {
            std::_Exit(FailureReachedTheCaller);
        }
    }
    std::_Exit(Completed);
}

TEST(PoolStart, AThreadThatCannotBeMadeEndsTheStartWithTheFailureAndTheWorkersThatDidStart)
{
    // Each attempt in a process of its own, since only the first dispatch starts the pool.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int failures = 0;
    for (long k = 1; k < 100; ++k) {
        bool completed = false;
        EXPECT_EXIT(
            StartThePool(k),
            [&](int status) {
                completed = testing::ExitedWithCode(Completed)(status);
                failures += testing::ExitedWithCode(FailureReachedTheCaller)(status);
                return completed || testing::ExitedWithCode(FailureReachedTheCaller)(status);
            },
            "")
            << "allocation " << k << " failing";
        if (completed)
            break;
    }
    EXPECT_GT(failures, 0);
}

} // namespace
