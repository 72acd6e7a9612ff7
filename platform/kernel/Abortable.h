#pragma once

#include "platform/kernel/Export.h"

#include <atomic>

namespace Kernel {

/// Abort flags are plain bools that another thread may set, so every access goes through these two.
inline bool IsAborted(bool const* flag)
{
    return flag && std::atomic_ref(*const_cast<bool*>(flag)).load(std::memory_order_relaxed);
}

inline void SetAborted(bool* flag, bool aborted = true)
{
    if (flag)
        std::atomic_ref(*flag).store(aborted, std::memory_order_relaxed);
}

/// Work that stops early when the flag it was given is set.
class CORVANE_API Abortable
{
public:
    virtual ~Abortable() = default;

    void SetAbortPointer(bool const* flag) { m_abort = flag; }
    bool IsAborted() const { return Kernel::IsAborted(m_abort); }

private:
    bool const* m_abort = nullptr;
};

} // namespace Kernel
