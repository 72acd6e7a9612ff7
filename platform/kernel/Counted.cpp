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
    if (m_references.fetch_sub(count, std::memory_order_acq_rel) == count)
        delete this;
}

std::shared_ptr<WeakAnchor> Countable::GetAnchor() const
{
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
    if (!anchor.object)
        return nullptr;
    // A count of zero means that the destructors are already running.
    auto& references = anchor.object->m_references;
    for (auto count = references.load(std::memory_order_relaxed); count != 0;) {
        if (references.compare_exchange_weak(count, count + 1, std::memory_order_acquire))
            return anchor.object;
    }
    return nullptr;
}

} // namespace Kernel
