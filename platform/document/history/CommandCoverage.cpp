/*
 * Maps command types to their reported names, in one shared instance whose mutex guards both
 * registering and lookup.
 */
#include "platform/document/history/CommandCoverage.h"
#include "platform/kernel/Immortal.h"

CommandCoverage& CommandCoverage::Instance()
{
    static Kernel::Immortal<CommandCoverage> instance;
    return *instance;
}

void CommandCoverage::Register(std::type_info const& type, char const* name)
{
    std::lock_guard const lock(m_mutex);
    // Registering a type again replaces its name.
    m_namesByType[type.name()] = name;
}

std::optional<Kernel::String> CommandCoverage::FindName(std::type_info const& type) const
{
    std::lock_guard const lock(m_mutex);
    auto const found = m_namesByType.find(type.name());
    // Returns a copy, which stays valid after the lock is released.
    return found == m_namesByType.end() ? std::nullopt : std::optional(found->second);
}
