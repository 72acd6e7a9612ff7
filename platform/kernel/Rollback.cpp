#include "platform/kernel/Rollback.h"

#include "platform/kernel/Trace.h"

namespace Kernel {

namespace {

thread_local Rollback* t_open = nullptr;

} // namespace

Rollback::Pause::Pause() noexcept : m_saved(std::exchange(t_open, nullptr)) {}

Rollback::Pause::~Pause()
{
    t_open = m_saved;
}

Rollback::Rollback() noexcept : m_outer(std::exchange(t_open, this)) {}

Rollback::~Rollback()
{
    Undo();
    t_open = m_outer;
}

Rollback* Rollback::Current() noexcept
{
    return t_open;
}

bool Rollback::IsShared(Countable const* owner) noexcept
{
    return owner && owner->m_references.load(std::memory_order_relaxed) > 0;
}

void Rollback::Refuse(std::string_view reason)
{
    if (auto* const open = Current()) {
        if (open->m_refusal.empty())
            open->m_refusal = reason;
    } else {
        Trace(reason);
    }
}

void Rollback::TraceRefusal() noexcept
{
    // Telling is not worth failing a step that is being taken back or let stand.
    try {
        if (!m_refusal.empty())
            Trace(m_refusal);
    } catch (...) {
    }
    m_refusal.clear();
}

void Rollback::Commit() noexcept
{
    if (!m_outer)
        TraceRefusal();
    else if (m_outer->m_refusal.empty())
        m_outer->m_refusal = std::move(m_refusal);
    m_refusal.clear();
    if (m_outer && m_last) {
        m_first->previous = std::move(m_outer->m_last);
        if (!m_outer->m_first)
            m_outer->m_first = m_first;
        m_outer->m_last = std::move(m_last);
    } else {
        // Playing notes back or letting them go destroys values and objects, which must not note anything themselves.
        Pause const unnoted;
        Destroy(std::move(m_last));
    }
    m_first = nullptr;
    m_kept.clear();
}

void Rollback::Undo() noexcept
{
    TraceRefusal();
    // Playing notes back or letting them go destroys values and objects, which must not note anything themselves.
    Pause const unnoted;
    while (m_last) {
        auto entry = std::move(m_last);
        m_last = std::move(entry->previous);
        entry->TakeBack();
    }
    m_first = nullptr;
    m_kept.clear();
}

void Rollback::Push(std::unique_ptr<Entry> entry) noexcept
{
    if (!m_first)
        m_first = entry.get();
    entry->previous = std::move(m_last);
    m_last = std::move(entry);
}

void Rollback::Destroy(std::unique_ptr<Entry> last) noexcept
{
    while (last)
        last = std::move(last->previous);
}

} // namespace Kernel
