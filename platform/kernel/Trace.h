#pragma once

#include "platform/kernel/Export.h"

#include <functional>
#include <string_view>

namespace Kernel {

/// Writes diagnostic text, from any thread: to the innermost TraceSession, or else to the standard error stream.
CORVANE_API void Trace(std::string_view text);

/// Receives all traced text, one call at a time, for as long as it lives.
class CORVANE_API TraceSession
{
public:
    using Sink = std::function<void(std::string_view)>;

    explicit TraceSession(Sink sink);
    ~TraceSession();
    TraceSession(TraceSession const&) = delete;
    TraceSession& operator=(TraceSession const&) = delete;

private:
    Sink m_previous;
};

} // namespace Kernel
