#pragma once

#include "platform/kernel/ProcessEnd.h"

#include <atomic>
#include <utility>

namespace Kernel {

/// A value of each process's own, made when the process first asks for it. A forked child makes a new one, since its
/// parent's may wait for threads that the child doesn't have; the parent's is left as it stands, never used nor
/// destroyed there. The value is not destroyed when the process ends either, because threads that go on while it ends
/// may still use it; unloading destroys it.
template <class Value>
class PerProcess
{
public:
    PerProcess() = default;
    PerProcess(PerProcess const&) = delete;
    PerProcess& operator=(PerProcess const&) = delete;

    ~PerProcess()
    {
        if (!IsProcessEnding())
            delete FindMade();
    }

    Value& Get()
    {
        if (Made* const made = FindMade())
            return made->value;
        return Make();
    }
    Value* operator->() { return &Get(); }

    /// Null while this process has made none.
    Value* Find()
    {
        Made* const made = FindMade();
        return made ? &made->value : nullptr;
    }

private:
    struct Made
    {
        unsigned forkDepth;
        Value value;
    };

    Made* FindMade() const
    {
        Made* const made = m_made.load(std::memory_order_acquire);
        return made && made->forkDepth == GetForkDepth() ? made : nullptr;
    }

    Value& Make()
    {
        {
            auto const forks = HoldOffForks();
            if (!FindMade())
                m_made.store(new Made{GetForkDepth(), {}}, std::memory_order_release);
        }
        // Registered after this object's destructor, so that it comes first and tells that the process ends.
        CallAtProcessEnd(nullptr);
        return FindMade()->value;
    }

    std::atomic<Made*> m_made{nullptr};
};

} // namespace Kernel
