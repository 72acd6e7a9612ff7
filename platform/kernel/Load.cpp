#include "platform/kernel/Load.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>

namespace Kernel {
namespace {

/// Reads taken in a row: a thread that the system wakes for a moment would otherwise count as a busy core.
constexpr int Readings = 3;

/// Threads running or ready to run over the whole machine, the caller's included; 0 when unknown.
int CountRunnableThreads()
{
    // The fourth field is "runnable/existing".
    std::ifstream file("/proc/loadavg");
    std::string averages[3];
    int runnable = 0;
    if (!(file >> averages[0] >> averages[1] >> averages[2] >> runnable))
        return 0;
    return runnable;
}

} // namespace

int CountFreeCores()
{
    int const cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    int fewest = 0;
    for (int reading = 0; reading < Readings; ++reading) {
        int const runnable = CountRunnableThreads();
        if (runnable <= 0)
            return cores;
        fewest = reading == 0 ? runnable : std::min(fewest, runnable);
    }
    return std::clamp(cores - (fewest - 1), 0, cores);
}

} // namespace Kernel
