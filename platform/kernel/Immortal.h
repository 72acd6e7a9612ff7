#pragma once

#include "platform/kernel/ProcessEnd.h"

#include <atomic>
#include <cstddef>
#include <new>
#include <utility>

namespace Kernel {

/// A value that lives until its library is unloaded but not destroyed when the process ends, because threads that go
/// on while it ends may still read it. Unloading still destroys it, since none of its library's code can then run.
template <class Value>
class Immortal
{
public:
    template <class... Arguments>
    explicit Immortal(Arguments&&... arguments)
    {
        new (m_storage) Value(std::forward<Arguments>(arguments)...);
    }

    ~Immortal()
    {
        if (!IsProcessEnding())
            Get().~Value();
    }

    Immortal(Immortal const&) = delete;
    Immortal& operator=(Immortal const&) = delete;

    Value& Get()
    {
        // Not in the constructor: a static's destructor is registered after its construction, and must come first.
        if (!m_watched.load(std::memory_order_acquire) && !m_watched.exchange(true))
            CallAtProcessEnd(nullptr);
        return *std::launder(reinterpret_cast<Value*>(m_storage));
    }
    Value* operator->() { return &Get(); }
    Value& operator*() { return Get(); }

private:
    alignas(Value) std::byte m_storage[sizeof(Value)];
    std::atomic<bool> m_watched{false};
};

} // namespace Kernel
