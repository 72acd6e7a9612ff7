/*
 * Ends the life of counted objects and lets weak handles outlast them. An anchor, made on first
 * demand, points back to its object until the destructor clears it under the mutex that
 * AcquireIfAlive also takes.
 */
#include "platform/kernel/Counted.h"

#include <mutex>

namespace Kernel {

struct WeakAnchor
{
    std::mutex mutex;
    Countable const* object = nullptr;
};

Countable::~Countable()
{
    if (m_anchor) {
        std::lock_guard const lock(m_anchor->mutex);
        m_anchor->object = nullptr;
    }
}

void Countable::ReleaseCounted(std::size_t count) const noexcept
{
    // fetch_sub returns the count before the subtraction, so equality means that these were the
    // last handles.
    if (m_references.fetch_sub(count, std::memory_order_acq_rel) == count)
        delete this;
}

std::shared_ptr<WeakAnchor> Countable::GetAnchor() const
{
    // Shared by all objects, so that two threads cannot give one object two anchors.
    static std::mutex creation;
    std::lock_guard const lock(creation);
    if (!m_anchor) {
        m_anchor = std::make_shared<WeakAnchor>();
        m_anchor->object = this;
    }
    return m_anchor;
}

Countable const* Countable::AcquireIfAlive(WeakAnchor& anchor) noexcept
{
    std::lock_guard const lock(anchor.mutex);
    // The destructor needs this mutex too, so the count stays readable here even when it is
    // already zero.
    return anchor.object && anchor.object->TryAcquire(1) ? anchor.object : nullptr;
}

bool Countable::TryAcquire(std::size_t count) const noexcept
{
    // A count of zero means that the destructors are already running; a permanent object counts no handles.
    for (auto references = m_references.load(std::memory_order_relaxed); references != 0;) {
        if (references & Permanent)
            return true;
        // A failed exchange reloads `references`, so zero is tested again before each attempt.
        if (m_references.compare_exchange_weak(references, references + count, std::memory_order_acquire))
            return true;
    }
    return false;
}

} // namespace Kernel
