#pragma once

#include "platform/kernel/Export.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace Kernel {

/// Opens a regular file with the flags of open(2), never waiting on what stands in its place, and gives its
/// descriptor, with its size when asked; else -1 and why.
CORVANE_API int OpenRegular(std::filesystem::path const& path, int flags, std::string& problem,
                            std::uintmax_t* size = nullptr);

} // namespace Kernel
