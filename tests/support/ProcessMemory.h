#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace Testing {

/// In bytes, from the kernel's account of this process, such as "VmRSS" or "VmHWM".
inline std::size_t ReadProcessStatus(std::string const& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field + ":"))
            return std::stoull(line.substr(field.size() + 1)) * 1024;
    }
    ADD_FAILURE() << "no " << field;
    return 0;
}

/// The peak that VmHWM gives starts again from what is resident now.
inline void RestartPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace Testing
