#pragma once

#include "platform/kernel/String.h"

#include <random>

namespace Bench {

/// A table of that many people's names and ages, the same on every run.
inline Kernel::String MakeRecordTable(std::int64_t recordCount)
{
    std::minstd_rand random;
    Kernel::String table = "name,age\n";
    for (std::int64_t record = 0; record < recordCount; ++record)
        table += "Person " + std::to_string(random()) + "," + std::to_string(random() % 100) + "\n";
    return table;
}

} // namespace Bench
