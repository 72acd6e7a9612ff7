#pragma once

#include "platform/kernel/Counted.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>

namespace Kernel {

/// Takes back what a step changed when the step fails part-way, whatever it throws. While one is open on a thread, each
/// primitive that changes a document notes, before it changes anything, how to take the change back; a note that cannot
/// be made throws with nothing changed. Unless it is committed, the rollback plays its notes back, the last first, when
/// it closes. One opened inside another hands its notes on to it when committed, so that a step can try a part of
/// itself and carry on without it.
///
/// A primitive whose edit a limit does not allow refuses the step rather than leaving it half done: the edit is not
/// made, and the one who opened the rollback takes the whole step back.
class CORVANE_API Rollback
{
public:
    Rollback() noexcept;
    ~Rollback();
    Rollback(Rollback const&) = delete;
    Rollback& operator=(Rollback const&) = delete;

    /// The changes stand.
    void Commit() noexcept;
    /// Takes the changes back now, the last first; the rollback stays open for more.
    void Undo() noexcept;

    /// Whether changes on this thread are being noted.
    static bool IsOpen() noexcept { return Current(); }

    /// While it lives, nothing that this thread changes is noted. Jobs that a thread works beside others note nothing,
    /// as those others' do not: what they write is noted before they start, and a note among them would race with them.
    class CORVANE_API Pause
    {
    public:
        Pause() noexcept;
        ~Pause();
        Pause(Pause const&) = delete;
        Pause& operator=(Pause const&) = delete;

    private:
        Rollback* m_saved;
    };

    /// Says why an edit is not made. The innermost open rollback keeps the first reason until its changes are taken
    /// back or stand, and then traces it, once; with none open, the reason is traced at once.
    static void Refuse(std::string_view reason);
    /// Whether an edit of the changes noted here, or of a rollback committed into this one, was refused.
    bool IsRefused() const noexcept { return !m_refusal.empty(); }

    /// Notes how to take back a change that the caller is about to make to the owner; `undo` must not throw. An owner
    /// that nobody holds yet, being made or being destroyed, is not part of any document and is not noted. A noted
    /// owner stays alive until the rollback closes.
    template <class TakeBack>
    static void Note(Countable const* owner, TakeBack undo)
    {
        if (auto* const open = Current(); open && IsShared(owner))
            open->Push(std::make_unique<Call<TakeBack>>(Counted<Countable const>(owner), std::move(undo)));
    }

    /// Notes a value of the owner as it is now, to be moved back in. Once is enough for each value and rollback. The
    /// value must stay where it is while the owner lives: a member, not an element of a list that may move.
    template <class Owner, class T>
    static void Keep(Owner const* owner, T& value)
    {
        static_assert(std::is_nothrow_move_assignable_v<T>);
        auto* const open = Current();
        if (!open)
            return;
        auto const* const countable = AsCountable(owner);
        if (!IsShared(countable))
            return;
        auto const [place, first] = open->m_kept.insert(&value);
        if (!first)
            return;
        try {
            Note(countable, [&value, copy = T(value)]() mutable noexcept { value = std::move(copy); });
        } catch (...) {
            open->m_kept.erase(place);
            throw;
        }
    }

    /// Notes a value of the owner as `Keep` does, then gives it the new one: a setter's whole change in one line.
    template <class Owner, class T, class U>
    static void Assign(Owner const* owner, T& value, U&& newValue)
    {
        Keep(owner, value);
        value = std::forward<U>(newValue);
    }

private:
    struct Entry
    {
        explicit Entry(Counted<Countable const> owner) noexcept : owner(std::move(owner)) {}
        virtual ~Entry() = default;
        virtual void TakeBack() noexcept = 0;

        Counted<Countable const> owner;
        std::unique_ptr<Entry> previous;
    };

    template <class F>
    struct Call final : Entry
    {
        Call(Counted<Countable const> owner, F f) : Entry(std::move(owner)), undo(std::move(f)) {}
        void TakeBack() noexcept override { undo(); }
        F undo;
    };

    template <class Owner>
    static Countable const* AsCountable(Owner const* owner) noexcept
    {
        if constexpr (std::is_convertible_v<Owner const*, Countable const*>)
            return owner;
        else
            return dynamic_cast<Countable const*>(owner);
    }

    static Rollback* Current() noexcept;
    static bool IsShared(Countable const* owner) noexcept;
    void Push(std::unique_ptr<Entry> entry) noexcept;
    void TraceRefusal() noexcept;
    /// Without recursion: a step may note a great many changes.
    static void Destroy(std::unique_ptr<Entry> last) noexcept;

    Rollback* m_outer;
    std::unique_ptr<Entry> m_last;
    Entry* m_first = nullptr;
    std::unordered_set<void const*> m_kept;
    std::string m_refusal;
};

} // namespace Kernel
