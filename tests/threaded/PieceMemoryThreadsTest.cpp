#include "platform/story/PieceMemory.h"
#include "platform/story/Story.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Story::PieceMemory;

/// Stories open and close on threads of their own: each block goes to one holder at a time, whichever thread gives it
/// back, and what one thread writes in its block no other changes.
TEST(PieceMemory, ThreadsTakeAndGiveBlocksOfTheirOwn)
{
    auto const before = PieceMemory::GetCounts().blocks;
    std::vector<std::thread> threads;
    std::vector<bool> faults(8);
    for (std::size_t thread = 0; thread < faults.size(); ++thread) {
        threads.emplace_back([thread, &faults] {
            std::vector<std::pair<std::byte*, std::size_t>> held;
            for (std::size_t step = 0; step < 5'000; ++step) {
                if (held.size() < 300 && step % 7 != 3) {
                    auto* const block = static_cast<std::byte*>(PieceMemory::Take());
                    auto const mark = thread << 32 | step;
                    std::memcpy(block, &mark, sizeof mark);
                    std::memcpy(block + PieceMemory::BlockBytes - sizeof mark, &mark, sizeof mark);
                    held.emplace_back(block, mark);
                    continue;
                }
                auto const [block, mark] = held[step % held.size()];
                std::size_t first = 0;
                std::size_t last = 0;
                std::memcpy(&first, block, sizeof first);
                std::memcpy(&last, block + PieceMemory::BlockBytes - sizeof last, sizeof last);
                if (first != mark || last != mark)
                    faults[thread] = true;
                PieceMemory::Give(block);
                held[step % held.size()] = held.back();
                held.pop_back();
            }
            for (auto const& [block, mark] : held)
                PieceMemory::Give(block);
        });
    }
    // And stories made and let go of beside them.
    for (int story = 0; story < 20; ++story)
        Story::Story(Story::GlyphString(std::string(20'000, 'a')));
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(std::ranges::count(faults, true), 0);
    EXPECT_EQ(PieceMemory::GetCounts().blocks, before);
    EXPECT_TRUE(PieceMemory::KeepsTrueCounts());
}

/// A host may fork while another thread edits a story: the child finds the memory for pieces free to use.
TEST(PieceMemory, AChildForkedWhileAnotherThreadTakesBlocksCanTakeThemToo)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer's own locks are not the child's";
#endif
    std::atomic<bool> stop = false;
    std::thread busy([&] {
        while (!stop)
            PieceMemory::Give(PieceMemory::Take());
    });
    // A child that waits for a lock sleeps; one that the machine's load only slows does not, and gets longer.
    auto const state = [](pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string field;
        for (int at = 0; at < 3 && stat >> field; ++at) {
        }
        return field;
    };
    int hung = 0;
    for (int child = 0; child < 10; ++child) {
        auto const pid = ::fork();
        if (pid == 0) {
            PieceMemory::Give(PieceMemory::Take());
            ::_exit(0);
        }
        ASSERT_GT(pid, 0);
        int status = 0;
        auto const forked = std::chrono::steady_clock::now();
        auto deadline = forked + std::chrono::seconds(10);
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                if (state(pid) != "S" && deadline - forked < std::chrono::minutes(2)) {
                    deadline += std::chrono::seconds(10);
                    continue;
                }
                ADD_FAILURE() << "child " << child << " waits, in state " << state(pid);
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                ++hung;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    stop = true;
    busy.join();
    EXPECT_EQ(hung, 0);
}

} // namespace
