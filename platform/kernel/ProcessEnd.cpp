#include "platform/kernel/ProcessEnd.h"

#include "platform/kernel/Immortal.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <pthread.h>
#include <unistd.h>

namespace Kernel {
namespace {

std::atomic<bool> g_ending{false};

struct EndFunctions
{
    std::mutex lock;
    std::vector<void (*)()> functions;
};

/// Trivially destructible parts only, since it is read while the process ends.
EndFunctions& GetEndFunctions()
{
    static EndFunctions* const functions = [] {
        alignas(EndFunctions) static std::byte storage[sizeof(EndFunctions)];
        return new (storage) EndFunctions;
    }();
    return *functions;
}

void ProcessEnds()
{
    g_ending = true;
    EndFunctions& end = GetEndFunctions();
    std::vector<void (*)()> functions;
    {
        std::lock_guard const lock(end.lock);
        functions = end.functions;
    }
    for (auto* const function : functions)
        function();
}

/// The destructors of a thread's own objects run in exit() before any handler.
struct ThreadGuard
{
    bool quiet = false;

    ~ThreadGuard()
    {
        if (!quiet)
            ProcessEnds();
    }
};

thread_local ThreadGuard t_guard;

std::atomic<unsigned> g_forkDepth{0};

/// Trivially destructible, so that it can be taken while the process ends.
std::mutex& GetForkLock()
{
    alignas(std::mutex) static std::byte storage[sizeof(std::mutex)];
    static std::mutex* const lock = [] {
        auto* const made = new (storage) std::mutex;
        pthread_atfork([] { GetForkLock().lock(); }, [] { GetForkLock().unlock(); },
                       [] {
                           ++g_forkDepth;
                           GetForkLock().unlock();
                       });
        return made;
    }();
    return *lock;
}

[[maybe_unused]] bool const g_forksWatched = (GetForkLock(), true);

/// The process's first thread, the one that returns from main, when it is the one that loads the library. Another
/// thread that loads it may end without ending the process.
[[maybe_unused]] bool const g_mainGuarded = ::gettid() == ::getpid() && (GuardThisThread(), true);

} // namespace

bool IsProcessEnding()
{
    return g_ending;
}

void CallAtProcessEnd(void (*function)())
{
    {
        EndFunctions& end = GetEndFunctions();
        std::lock_guard const lock(end.lock);
        if (function && std::ranges::find(end.functions, function) == end.functions.end())
            end.functions.push_back(function);
    }
    // Handlers run in the reverse order of their registration. One registered by this library is not run when
    // another library is unloaded.
    std::atexit(ProcessEnds);
}

void GuardThisThread()
{
    t_guard.quiet = false;
}

void EndThisThreadQuietly()
{
    t_guard.quiet = true;
}

unsigned GetForkDepth()
{
    return g_forkDepth.load(std::memory_order_acquire);
}

std::unique_lock<std::mutex> HoldOffForks()
{
    return std::unique_lock(GetForkLock());
}

} // namespace Kernel
