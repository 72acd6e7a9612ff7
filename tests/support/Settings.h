#pragma once

#include <cstdlib>
#include <string>

namespace Testing {

/// A number that the environment may give a test, such as the length of a longer run.
inline unsigned GetSetting(char const* variable, unsigned usual)
{
    char const* const text = std::getenv(variable);
    return text ? static_cast<unsigned>(std::stoul(text)) : usual;
}

} // namespace Testing
