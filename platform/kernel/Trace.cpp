#include "platform/kernel/Trace.h"

#include "platform/kernel/Immortal.h"
#include "platform/kernel/SessionStack.h"

#include <iostream>

namespace Kernel {
namespace {

/// Other threads may still trace while the process ends.
Immortal<SessionStack<TraceSession::Sink>> g_sessions;

} // namespace

void Trace(std::string_view text)
{
    g_sessions->WithNewest([&](TraceSession::Sink const* sink) {
        if (sink)
            (*sink)(text);
        else
            std::clog << text;
    });
}

TraceSession::TraceSession(Sink sink) : m_id(g_sessions->Push(std::move(sink))) {}

TraceSession::~TraceSession()
{
    g_sessions->Remove(m_id);
}

} // namespace Kernel
