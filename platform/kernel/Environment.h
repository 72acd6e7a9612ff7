#pragma once

#include "platform/kernel/Export.h"

#include <filesystem>
#include <optional>
#include <string>

/// The process's environment, which the libraries that it loads read.
namespace Kernel::Environment {

/// Empty when the variable is not set.
CORVANE_API std::optional<std::string> Get(std::string const& name);
/// To be called before other threads read the environment.
CORVANE_API void Set(std::string const& name, std::string const& value);

/// The user's cache folder: `XDG_CACHE_HOME` when it is an absolute path, as a relative one is to be ignored, else
/// `.cache` in `HOME` when that is absolute; empty when the environment names neither.
CORVANE_API std::filesystem::path GetUserCacheFolder();

} // namespace Kernel::Environment
