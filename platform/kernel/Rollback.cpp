#include "platform/kernel/Rollback.h"

#include "platform/kernel/Trace.h"
#include "platform/kernel/Turn.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <new>

namespace Kernel {

namespace {

thread_local Rollback* t_open = nullptr;

/// The first block of a rollback that has closed, for the next one on the thread: most steps need no more, and so
/// need no memory of their own for their notes.
struct SpareBlock
{
    SpareBlock() noexcept = default;
    SpareBlock(SpareBlock const&) = delete;
    SpareBlock& operator=(SpareBlock const&) = delete;
    ~SpareBlock() { ::operator delete(block); }

    void* block = nullptr;
};
thread_local SpareBlock t_spare;

thread_local std::uint64_t t_notedBytes = 0;

std::atomic<std::uint64_t> s_playbacks{0};

/// A step of a few changes takes little, one of many grows its blocks to this.
constexpr std::size_t FirstBlockBytes = 1024;
constexpr std::size_t LargestBlockBytes = 256 * 1024;

} // namespace

Rollback::Pause::Pause() noexcept : m_saved(std::exchange(t_open, nullptr)) {}

Rollback::Pause::~Pause()
{
    t_open = m_saved;
}

Rollback::Rollback() noexcept : m_outer(std::exchange(t_open, this)), m_firstAction(Outermost().m_actions.size()) {}

Rollback& Rollback::Outermost() noexcept
{
    auto* outermost = this;
    while (outermost->m_outer)
        outermost = outermost->m_outer;
    return *outermost;
}

Rollback::~Rollback()
{
    Undo();
    t_open = m_outer;
}

Rollback* Rollback::Current() noexcept
{
    return t_open;
}

std::uint64_t Rollback::CountNotedBytes() noexcept
{
    return t_notedBytes;
}

std::uint64_t Rollback::CountPlaybacks() noexcept
{
    return s_playbacks.load(std::memory_order_relaxed);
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
    if (m_outer)
        m_outer->m_notedBytes += std::exchange(m_notedBytes, 0);
    else
        t_notedBytes += std::exchange(m_notedBytes, 0);
    if (m_outer && m_last) {
        m_first->previous = m_outer->m_last;
        if (!m_outer->m_first)
            m_outer->m_first = m_first;
        m_outer->m_last = m_last;
        // The blocks go with the entries in them, and stay behind the outer rollback's newest one, in which it goes on
        // allotting.
        Block* oldest = m_blocks;
        while (oldest->next)
            oldest = oldest->next;
        if (m_outer->m_blocks) {
            oldest->next = m_outer->m_blocks->next;
            m_outer->m_blocks->next = m_blocks;
        } else {
            m_outer->m_blocks = m_blocks;
        }
        m_last = m_first = nullptr;
        m_blocks = nullptr;
        m_held = {};
    } else if (m_last || (!m_outer && !m_actions.empty())) {
        // Letting notes go destroys values and objects, which must not note anything themselves.
        Pause const unnoted;
        if (!m_outer)
            Run(std::exchange(m_actions, {}));
        Release();
    }
    m_kept.Clear();
    // Its actions are the outer one's now, which takes them back if it must.
    m_firstAction = Outermost().m_actions.size();
}

void Rollback::Undo() noexcept
{
    TraceRefusal();
    t_notedBytes += std::exchange(m_notedBytes, 0);
    if (m_last) {
        // Playing notes back or letting them go destroys values and objects, which must not note anything themselves.
        Pause const unnoted;
        while (auto* const entry = m_last) {
            m_last = entry->previous;
            entry->TakeBack();
            Destroy(entry);
        }
        Release();
        s_playbacks.fetch_add(1, std::memory_order_relaxed);
    }
    m_kept.Clear();
    auto& actions = Outermost().m_actions;
    if (actions.size() > m_firstAction)
        actions.erase(actions.begin() + static_cast<std::ptrdiff_t>(m_firstAction), actions.end());
}

void Rollback::WhenStands(std::function<void()> action)
{
    auto* const open = Current();
    if (!open) {
        action();
        return;
    }
    open->Outermost().m_actions.push_back(std::move(action));
}

void Rollback::Run(Actions const& actions) noexcept
{
    for (auto const& action : actions) {
        try {
            action();
        } catch (...) {
            try {
                Trace("An action for a step that stands threw " + DescribeCurrentException() + "\n");
            } catch (...) {
            }
        }
    }
}

void* Rollback::AllotBlock(std::size_t size, std::size_t alignment)
{
    constexpr auto header =
        (sizeof(Block) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
    static_assert(header % alignof(std::max_align_t) == 0);
    (void)alignment; // every entry is aligned by the header, which is as aligned as anything allotted
    auto bytes = m_blocks ? std::min(m_blocks->size * 2, LargestBlockBytes) : FirstBlockBytes;
    bytes = std::max(bytes, std::bit_ceil(header + size));
    auto* const block = static_cast<Block*>(
        bytes == FirstBlockBytes && t_spare.block ? std::exchange(t_spare.block, nullptr) : ::operator new(bytes));
    *block = {m_blocks, bytes, header + size};
    m_blocks = block;
    return reinterpret_cast<std::byte*>(block) + header;
}

void Rollback::Destroy(Entry* entry) noexcept
{
    auto const* const owner = entry->HeldOwner();
    if (entry->HasDestructor())
        entry->~Entry();
    if (owner)
        owner->Release();
}

void Rollback::PrefetchCount(Countable const* owner) noexcept
{
#if defined(__GNUC__)
    __builtin_prefetch(&owner->m_references, 1);
#else
    (void)owner;
#endif
}

void Rollback::Release() noexcept
{
    // Without recursion: a step may note a great many changes. The owners of the entries a little ahead are fetched
    // while the ones before them are let go, since each count that is let go waits for its memory.
    constexpr int fetchedAhead = 16;
    auto* ahead = m_last;
    for (int skipped = 0; ahead && skipped < fetchedAhead; ++skipped)
        ahead = ahead->previous;
    while (auto* const entry = m_last) {
        if (ahead) {
            if (auto const* const owner = ahead->HeldOwner())
                PrefetchCount(owner);
            ahead = ahead->previous;
        }
        m_last = entry->previous;
        Destroy(entry);
    }
    m_first = nullptr;
    m_held = {};
    while (auto* const block = m_blocks) {
        m_blocks = block->next;
        if (!t_spare.block && block->size == FirstBlockBytes)
            t_spare.block = block;
        else
            ::operator delete(block);
    }
}

void Rollback::KeptSet::Reserve()
{
    if ((m_count + 1) * 2 <= m_slots.size())
        return;
    std::vector<void const*> slots(std::max<std::size_t>(16, m_slots.size() * 2), nullptr);
    std::swap(slots, m_slots);
    for (auto const* const value : slots) {
        if (value)
            m_slots[Find(value)] = value;
    }
}

std::size_t Rollback::KeptSet::Home(void const* value) const noexcept
{
    return (reinterpret_cast<std::uintptr_t>(value) >> 3) * 0x9E3779B97F4A7C15u >> 20 & (m_slots.size() - 1);
}

std::size_t Rollback::KeptSet::Find(void const* value) const noexcept
{
    auto const mask = m_slots.size() - 1;
    auto index = Home(value);
    while (m_slots[index] && m_slots[index] != value)
        index = (index + 1) & mask;
    return index;
}

void Rollback::KeptSet::Insert(void const* value) noexcept
{
    auto& slot = m_slots[Find(value)];
    if (!slot) {
        slot = value;
        ++m_count;
    }
}

void Rollback::KeptSet::Erase(void const* value) noexcept
{
    if (!m_count)
        return;
    auto hole = Find(value);
    if (m_slots[hole] != value)
        return;
    m_slots[hole] = nullptr;
    --m_count;
    // Those behind it in its run move up, unless that would put one before its home.
    auto const mask = m_slots.size() - 1;
    for (auto next = (hole + 1) & mask; m_slots[next]; next = (next + 1) & mask) {
        auto const home = Home(m_slots[next]);
        bool const stays = hole <= next ? hole < home && home <= next : hole < home || home <= next;
        if (!stays) {
            m_slots[hole] = std::exchange(m_slots[next], nullptr);
            hole = next;
        }
    }
}

void Rollback::KeptSet::Clear() noexcept
{
    if (m_count)
        std::fill(m_slots.begin(), m_slots.end(), nullptr);
    m_count = 0;
}

} // namespace Kernel
