/*
 * Copies variables out of the process's environment into strings, and derives the cache folder
 * from them.
 */
#include "platform/kernel/Environment.h"

#include <cstdlib>

namespace Kernel::Environment {

std::optional<std::string> Get(std::string const& name)
{
    // The text is copied, as a later setenv may invalidate the pointer that getenv returned.
    char const* const value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void Set(std::string const& name, std::string const& value)
{
    constexpr int replace = 1;
    ::setenv(name.c_str(), value.c_str(), replace);
}

std::filesystem::path GetUserCacheFolder()
{
    // A variable set to an empty string is not absolute, so it falls through to HOME.
    if (auto const cache = Get("XDG_CACHE_HOME"); cache && std::filesystem::path(*cache).is_absolute())
        return *cache;
    // A relative one would put the cache wherever the process happens to run.
    if (auto const home = Get("HOME"); home && std::filesystem::path(*home).is_absolute())
        return std::filesystem::path(*home) / ".cache";
    return {};
}

} // namespace Kernel::Environment
