/*
 * Checks that weak handles and the command queue hold up when several threads use them at once, by
 * racing a lock against the last release and by running commands and undos side by side.
 */
#include "commands/shapes/UngroupNodesCommand.h"
#include "tests/support/DocumentTest.h"

#include <thread>

namespace {

void RunOnFourThreads(std::function<void()> const& work)
{
    // A jthread joins when it is destroyed, so the function returns after all four threads have
    // ended and the caller may then read the document.
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back(work);
}

TEST(Handles, AWeakHandleIsSafeWhileAnotherThreadReleasesTheObject)
{
    for (int round = 0; round < 50; ++round) {
        Counted<Node> node = MakeCounted<GroupNode>();
        Kernel::Weak<Node> const weak(node);
        // The move leaves the thread with the one lasting strong reference. Once that is dropped
        // and no locked handle remains, Lock gives null and the loop ends.
        std::jthread const releaser([owner = std::move(node)]() mutable { owner = nullptr; });
        while (auto const locked = weak.Lock()) {
            EXPECT_TRUE(CachedInterfaceCast<LogicalNode>(locked));
            std::this_thread::yield();
        }
    }
}

TEST_F(DocumentTest, ThreadsTakeTurnsInTheQueue)
{
    controller->GetQueue().SetListener(nullptr);
    Select({AddGroup(spread, "G")});
    AddRectangle(spread->GetFirstChild(), "a");
    auto const before = Snapshot();

    RunOnFourThreads([&] {
        for (int i = 0; i < 50; ++i) {
            Execute<Commands::UngroupNodesCommand>();
            Undo();
        }
    });
    EXPECT_TRUE(Snapshot() == before);
}

} // namespace
