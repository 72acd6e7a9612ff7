#pragma once

#include "platform/kernel/Export.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace Kernel {

/// Writes diagnostic text, from any thread: to the newest TraceSession that still lives, on whichever thread it began,
/// or else to the standard error stream.
CORVANE_API void Trace(std::string_view text);

/// Receives all traced text, one call at a time, while it is the newest session that lives. Sessions are the process's,
/// not a thread's: with sessions on two threads at once, the later one receives the traces of both, and once it ends
/// the earlier one receives them again, whichever ends first. A forked child keeps those that lived at the fork.
class CORVANE_API TraceSession
{
public:
    using Sink = std::function<void(std::string_view)>;

    explicit TraceSession(Sink sink);
    ~TraceSession();
    TraceSession(TraceSession const&) = delete;
    TraceSession& operator=(TraceSession const&) = delete;

private:
    std::uint64_t m_id;
};

} // namespace Kernel
