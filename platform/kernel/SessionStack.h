#pragma once

#include "platform/kernel/CriticalSection.h"

#include <cstdint>
#include <list>
#include <utility>

namespace Kernel {

/// The values of the sessions of one kind that live at once, on any threads, the newest last. A session that ends takes
/// only its own value away, in whatever order the sessions end, so that the newest one still living is in force and
/// none that has ended stays behind.
template <class Value>
class SessionStack
{
public:
    using Id = std::uint64_t;

    Id Push(Value value)
    {
        std::lock_guard const lock(m_lock);
        m_entries.push_back({++m_lastId, std::move(value)});
        return m_lastId;
    }

    /// Returns the value, so that the caller lets it go outside the lock.
    Value Remove(Id id)
    {
        std::lock_guard const lock(m_lock);
        for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
            if (entry->id == id) {
                Value removed = std::move(entry->value);
                m_entries.erase(entry);
                return removed;
            }
        }
        return {};
    }

    /// Calls the function with the newest value, or with null, under the lock: one call at a time.
    template <class Function>
    decltype(auto) WithNewest(Function const& function)
    {
        std::lock_guard const lock(m_lock);
        return function(m_entries.empty() ? nullptr : &m_entries.back().value);
    }

private:
    struct Entry
    {
        Id id;
        Value value;
    };

    CriticalSection m_lock;
    std::list<Entry> m_entries;
    Id m_lastId = 0;
};

} // namespace Kernel
