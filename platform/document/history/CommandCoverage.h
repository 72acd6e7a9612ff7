#pragma once

#include "platform/kernel/String.h"

#include <map>
#include <mutex>
#include <optional>
#include <typeinfo>

/// The names under which the application reports the use of commands.
class CORVANE_API CommandCoverage
{
public:
    static CommandCoverage& Instance();

    void Register(std::type_info const& type, char const* name);
    std::optional<Kernel::String> FindName(std::type_info const& type) const;

private:
    mutable std::mutex m_mutex;
    // Copies, because announcements outlive the library that made them.
    std::map<Kernel::String, Kernel::String> m_namesByType;
};
