#include "platform/kernel/Trace.h"

#include <iostream>
#include <mutex>
#include <utility>

namespace Kernel {
namespace {

std::mutex g_mutex;
TraceSession::Sink g_sink;

} // namespace

void Trace(std::string_view text)
{
    std::lock_guard const lock(g_mutex);
    if (g_sink)
        g_sink(text);
    else
        std::clog << text;
}

TraceSession::TraceSession(Sink sink)
{
    std::lock_guard const lock(g_mutex);
    m_previous = std::exchange(g_sink, std::move(sink));
}

TraceSession::~TraceSession()
{
    std::lock_guard const lock(g_mutex);
    g_sink = std::move(m_previous);
}

} // namespace Kernel
