#pragma once

#include "platform/kernel/Export.h"

#include <string>

namespace Kernel {

/// Marks the thread as working for one step of an owner, such as a command queue, and with it the dispatcher's workers
/// while they do the jobs that the thread hands them: a call that would wait for that step to end can then refuse at
/// once rather than wait for ever.
class CORVANE_API Turn
{
public:
    explicit Turn(void const* owner) noexcept;
    ~Turn();
    Turn(Turn const&) = delete;
    Turn& operator=(Turn const&) = delete;

    /// Whether this thread works for a step of the owner.
    static bool IsWorkingFor(void const* owner) noexcept;

    /// What this thread works for, for the dispatcher to hand to its workers.
    static Turn const* Current() noexcept;
    /// While it lives, the thread works for what another thread worked for when it made the batch.
    class CORVANE_API Lend
    {
    public:
        explicit Lend(Turn const* turn) noexcept;
        ~Lend();
        Lend(Lend const&) = delete;
        Lend& operator=(Lend const&) = delete;

    private:
        Turn const* m_saved;
    };

private:
    void const* m_owner;
    Turn const* m_outer;
};

/// The name of the exception being handled, of whatever type, and its text when it has one: for a trace.
CORVANE_API std::string DescribeCurrentException();

} // namespace Kernel
