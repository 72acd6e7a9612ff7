#pragma once

#include "platform/kernel/Counted.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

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
    /// The bytes of the notes that rollbacks of this thread have let go or played back so far, with the elements of
    /// the values that they kept: for a caller that measures how much a step notes.
    static std::uint64_t CountNotedBytes() noexcept;
    /// How many times rollbacks of any thread have played notes back: a value derived from what notes restore, kept
    /// aside, is stale once this has moved.
    static std::uint64_t CountPlaybacks() noexcept;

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

    /// While it lives, a note in the rollback open on this thread for the object that it keeps holds the keeper in
    /// the object's place: for a walk over objects that one keeper holds, such as the items of a selection, where a
    /// hold for each object would read its count once more as the rollback lets its notes go, long after the walk had
    /// that count in cache. The keeper must hold each such object for as long as the keeper lives. Any other object, a
    /// note in a rollback opened inside the scope, or one made after the scope, holds its owner itself.
    class KeptBy
    {
    public:
        explicit KeptBy(Countable const* keeper) noexcept : m_open(Current())
        {
            // A keeper that nobody holds would be destroyed when the rollback let it go.
            if (m_open && IsShared(keeper)) {
                m_savedObject = std::exchange(m_open->m_keptObject, nullptr);
                m_savedKeeper = std::exchange(m_open->m_keeper, keeper);
            } else {
                m_open = nullptr;
            }
        }
        ~KeptBy()
        {
            if (m_open) {
                m_open->m_keptObject = m_savedObject;
                m_open->m_keeper = m_savedKeeper;
            }
        }
        KeptBy(KeptBy const&) = delete;
        KeptBy& operator=(KeptBy const&) = delete;

        /// The object whose notes hold the keeper from now on, in place of the one before.
        void Keep(Countable const* object) noexcept
        {
            if (m_open)
                m_open->m_keptObject = object;
        }

    private:
        Rollback* m_open;
        Countable const* m_savedObject = nullptr;
        Countable const* m_savedKeeper = nullptr;
    };

    /// Says why an edit is not made. The innermost open rollback keeps the first reason until its changes are taken
    /// back or stand, and then traces it, once; with none open, the reason is traced at once.
    static void Refuse(std::string_view reason);
    /// Whether an edit of the changes noted here, or of a rollback committed into this one, was refused.
    bool IsRefused() const noexcept { return !m_refusal.empty(); }

    /// Runs the action once the step stands, for a change outside what the notes can take back, such as the
    /// application's: when the outermost rollback open on this thread commits, after the others before it, or at once
    /// when none is open. A rollback that takes its changes back drops it. Once the step stands, what the action throws
    /// is traced and goes no further.
    static void WhenStands(std::function<void()> action);
    using Actions = std::vector<std::function<void()>>;
    /// The outermost rollback's actions so far, for a caller that runs them itself once it has let go of its locks;
    /// its Commit then runs none of them.
    Actions TakeActions() noexcept { return std::move(m_actions); }
    /// As Commit does: in order, each whatever the others throw.
    static void Run(Actions const& actions) noexcept;

    /// Notes how to take back a change that the caller is about to make to the owner; `undo` must not throw. An owner
    /// that nobody holds yet, being made or being destroyed, is not part of any document and is not noted. A noted
    /// owner stays alive until the rollback closes.
    template <class Owner, class TakeBack>
    static void Note(Owner const* owner, TakeBack undo)
    {
        static_assert(std::is_nothrow_move_constructible_v<TakeBack>);
        if (auto* const open = Current(); open && IsShared(owner))
            open->Push<Call<TakeBack>>(owner, std::move(undo));
    }

    /// Notes a value of the owner as it is now, to be moved back in. Once is enough for each value and rollback. The
    /// value must stay where it is while the owner lives: a member, not an element of a list that may move. A list is
    /// noted with its capacity, so that the notes of its elements below never need memory to be played back.
    template <class Owner, class T>
    static void Keep(Owner const* owner, T& value)
    {
        static_assert(std::is_nothrow_move_assignable_v<T>);
        auto* const open = Current();
        if (!open || !IsShared(owner))
            return;
        open->m_kept.Reserve();
        if (open->m_kept.Contains(&value))
            return;
        open->Push<Restore<T>>(owner, value, CopyOf(value));
        open->m_notedBytes += HeldBytes(value);
        open->m_kept.Insert(&value);
    }

    /// Gives a value of the owner a new one, and notes the old by moving it aside rather than copying it: a setter's
    /// whole change in one line, which costs the same for a long list as for a number. Each call is noted, which costs
    /// less than looking for an earlier note of the same value.
    template <class Owner, class T, class U>
    static void Assign(Owner const* owner, T& value, U&& newValue)
    {
        static_assert(std::is_nothrow_move_assignable_v<T> && std::is_nothrow_move_constructible_v<T>);
        auto* const open = Current();
        if (!open || !IsShared(owner)) {
            value = std::forward<U>(newValue);
            return;
        }
        T fresh(std::forward<U>(newValue));
        open->m_notedBytes += HeldBytes(value);
        open->Push<Restore<T>>(owner, value, std::move(value));
        value = std::move(fresh);
    }

    // The element-wise notes below take back one change each, and each expects the value as that change left it: a
    // value noted by them must be noted again before it is changed in any other way, so that they also forget it as
    // kept.

    /// Appends to a list of the owner, noting that the element is to be taken off again.
    template <class Owner, class T, class... Args>
    static T& EmplaceBack(Owner const* owner, std::vector<T>& list, Args&&... args)
    {
        Forget(Current(), &list);
        auto& added = list.emplace_back(std::forward<Args>(args)...);
        try {
            Note(owner, [&list]() noexcept { list.pop_back(); });
        } catch (...) {
            list.pop_back();
            throw;
        }
        return added;
    }

    /// Takes the last element off a list of the owner and keeps it in the note, to be put back: no copy, and since
    /// the list keeps its capacity, no memory to put it back.
    template <class Owner, class T>
    static void PopBack(Owner const* owner, std::vector<T>& list)
    {
        static_assert(std::is_nothrow_move_constructible_v<T>);
        auto* const open = Current();
        if (open && IsShared(owner)) {
            Forget(open, &list);
            open->Push<PutBack<T>>(owner, list);
        }
        list.pop_back();
    }

    /// Inserts into a set or map of the owner, noting that a new element is to be erased again.
    template <class Owner, class Container, class Key, class... Args>
    static auto TryEmplace(Owner const* owner, Container& container, Key const& key, Args&&... args)
    {
        Forget(Current(), &container);
        auto const result = [&] {
            if constexpr (requires { container.try_emplace(key, std::forward<Args>(args)...); })
                return container.try_emplace(key, std::forward<Args>(args)...);
            else
                return container.insert(key);
        }();
        if (result.second) {
            try {
                Note(owner, [&container, key = Key(key)]() noexcept { container.erase(key); });
            } catch (...) {
                container.erase(result.first);
                throw;
            }
        }
        return result;
    }

    /// Inserts into a list of the owner before `at`, noting that the element is to be erased again.
    template <class Owner, class T, class U>
    static T& Insert(Owner const* owner, std::vector<T>& list, std::size_t at, U&& value)
    {
        static_assert(std::is_nothrow_move_assignable_v<T>);
        Forget(Current(), &list);
        auto& inserted = InsertAt(list, at, std::forward<U>(value));
        try {
            Note(owner, [&list, at]() noexcept { EraseAt(list, at); });
        } catch (...) {
            EraseAt(list, at);
            throw;
        }
        return inserted;
    }

    /// Erases an element of a list of the owner and keeps it in the note, to be put back where it was: no copy, and
    /// since the list keeps its capacity, no memory to put it back.
    template <class Owner, class T>
    static void Erase(Owner const* owner, std::vector<T>& list, std::size_t at)
    {
        static_assert(std::is_nothrow_move_constructible_v<T> && std::is_nothrow_move_assignable_v<T>);
        auto* const open = Current();
        if (open && IsShared(owner)) {
            Forget(open, &list);
            open->Push<PutAtBack<T>>(owner, list, at);
        }
        EraseAt(list, at);
    }

    /// Erases the element of an ordered set or map of the owner that has the key, if any, as Extract does. Returns
    /// whether there was one.
    template <class Owner, class Container, class Key>
    static bool EraseKey(Owner const* owner, Container& container, Key const& key)
    {
        auto const found = container.find(key);
        if (found == container.end())
            return false;
        Extract(owner, container, found);
        return true;
    }

    /// Erases an element of an ordered set or map of the owner and keeps it in the note, to be put back: its node
    /// moves, so putting it back needs no memory.
    template <class Owner, class Container>
    requires requires { typename Container::key_compare; }
    static void Extract(Owner const* owner, Container& container, typename Container::iterator element)
    {
        auto* const open = Current();
        if (open && IsShared(owner)) {
            Forget(open, &container);
            open->Push<PutNodeBack<Container>>(owner, container, element);
        } else {
            container.erase(element);
        }
    }

    /// Inserts into an ordered multiset or multimap of the owner, noting that the element is to be erased again.
    template <class Owner, class Container, class Value>
    static auto Emplace(Owner const* owner, Container& container, Value&& value)
    {
        Forget(Current(), &container);
        auto const element = container.insert(std::forward<Value>(value));
        try {
            Note(owner, [&container, element]() noexcept { container.erase(element); });
        } catch (...) {
            container.erase(element);
            throw;
        }
        return element;
    }

    /// Replaces `count` elements of a list of the owner, from `at` on, with those of `replacement`, and keeps the old
    /// ones in the note, to be put back: no copy, and since the list keeps its capacity, no memory to put them back.
    template <class Owner, class T>
    static void Replace(Owner const* owner, std::vector<T>& list, std::size_t at, std::size_t count,
                        std::vector<T>&& replacement)
    {
        static_assert(std::is_nothrow_move_constructible_v<T> && std::is_nothrow_move_assignable_v<T>);
        if (auto const size = list.size() - count + replacement.size(); list.capacity() < size)
            list.reserve(std::max(size, list.capacity() * 2));
        auto* const open = Current();
        if (open && IsShared(owner)) {
            std::vector<T> old;
            old.reserve(count);
            Forget(open, &list);
            open->Push<PutRunBack<T>>(owner, list, at, count, replacement.size(), std::move(old));
            open->m_notedBytes += count * sizeof(T);
        }
        auto const first = list.begin() + static_cast<std::ptrdiff_t>(at);
        list.erase(first, first + static_cast<std::ptrdiff_t>(count));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(replacement.begin()),
                    std::make_move_iterator(replacement.end()));
    }

private:
    struct Entry
    {
        Entry() noexcept = default;
        Entry(Entry const&) = delete;
        Entry& operator=(Entry const&) = delete;
        virtual ~Entry() = default;
        virtual void TakeBack() noexcept = 0;

        /// The owner that this entry holds, if any. Only the first of the entries for one owner holds it, as far as
        /// the rollback remembers: the later ones are played back or let go first.
        Countable const* HeldOwner() const noexcept
        {
            return owner & Holds ? reinterpret_cast<Countable const*>(owner & ~Flags) : nullptr;
        }
        /// Whether letting it go is more than letting its owner go.
        bool HasDestructor() const noexcept { return !(owner & Trivial); }

        static constexpr std::uintptr_t Holds = 1;
        static constexpr std::uintptr_t Trivial = 2;
        static constexpr std::uintptr_t Flags = Holds | Trivial;

        Entry* previous = nullptr;
        /// The owner, with the flags above in its lowest bits, which its alignment leaves free: a step notes a great
        /// many entries.
        std::uintptr_t owner = 0;
    };

    template <class F>
    struct Call final : Entry
    {
        static constexpr bool trivial = std::is_trivially_destructible_v<F>;
        explicit Call(F&& f) noexcept : undo(std::move(f)) {}
        void TakeBack() noexcept override { undo(); }
        F undo;
    };

    template <class T>
    struct Restore final : Entry
    {
        static constexpr bool trivial = std::is_trivially_destructible_v<T>;
        Restore(T& value, T&& old) noexcept : value(value), old(std::move(old)) {}
        void TakeBack() noexcept override { value = std::move(old); }
        T& value;
        T old;
    };

    template <class T>
    struct PutBack final : Entry
    {
        static constexpr bool trivial = std::is_trivially_destructible_v<T>;
        explicit PutBack(std::vector<T>& list) noexcept : list(list), element(std::move(list.back())) {}
        void TakeBack() noexcept override { list.push_back(std::move(element)); }
        std::vector<T>& list;
        T element;
    };

    template <class T>
    struct PutAtBack final : Entry
    {
        static constexpr bool trivial = std::is_trivially_destructible_v<T>;
        PutAtBack(std::vector<T>& list, std::size_t at) noexcept : list(list), at(at), element(std::move(list[at])) {}
        void TakeBack() noexcept override { InsertAt(list, at, std::move(element)); }
        std::vector<T>& list;
        std::size_t at;
        T element;
    };

    /// Takes the element out of the container as it is made. In a multiset or multimap it goes back to its place among
    /// the elements of its key, which keep the order in which they came: the notes are taken back last first, so the
    /// container is then as it was just after the element left.
    template <class Container>
    struct PutNodeBack final : Entry
    {
        static constexpr bool trivial = false;
        static constexpr bool unique = requires { typename Container::insert_return_type; };
        PutNodeBack(Container& container, typename Container::iterator element) noexcept
            : container(container), rank(RankOf(container, element)), node(container.extract(element))
        {}
        void TakeBack() noexcept override
        {
            if constexpr (unique) {
                container.insert(std::move(node));
            } else {
                auto at = container.lower_bound(KeyOf(node));
                std::advance(at, static_cast<std::ptrdiff_t>(rank));
                container.insert(at, std::move(node));
            }
        }
        static std::size_t RankOf(Container& container, typename Container::iterator element) noexcept
        {
            if constexpr (unique)
                return 0;
            else
                return static_cast<std::size_t>(std::distance(container.lower_bound(KeyOf(*element)), element));
        }
        template <class T>
        static auto const& KeyOf(T const& entry) noexcept
        {
            if constexpr (requires { typename Container::mapped_type; }) {
                if constexpr (requires { entry.key(); })
                    return entry.key();
                else
                    return entry.first;
            } else if constexpr (requires { entry.value(); }) {
                return entry.value();
            } else {
                return entry;
            }
        }
        Container& container;
        std::size_t rank;
        typename Container::node_type node;
    };

    template <class T>
    struct PutRunBack final : Entry
    {
        static constexpr bool trivial = false;
        /// Takes the run out of the list into `old`, which has room for it.
        PutRunBack(std::vector<T>& list, std::size_t at, std::size_t count, std::size_t inserted,
                   std::vector<T>&& old) noexcept
            : list(list), at(at), inserted(inserted), old(std::move(old))
        {
            auto const first = list.begin() + static_cast<std::ptrdiff_t>(at);
            this->old.insert(this->old.end(), std::make_move_iterator(first),
                             std::make_move_iterator(first + static_cast<std::ptrdiff_t>(count)));
        }
        void TakeBack() noexcept override
        {
            auto const first = list.begin() + static_cast<std::ptrdiff_t>(at);
            list.erase(first, first + static_cast<std::ptrdiff_t>(inserted));
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(old.begin()),
                        std::make_move_iterator(old.end()));
        }
        std::vector<T>& list;
        std::size_t at;
        std::size_t inserted;
        std::vector<T> old;
    };

    /// A list's insert and erase, which shift the elements after the place by one: a list of handles shifts them as
    /// the pointers that they are. Inserting costs memory only where the list has no room left, and on failure
    /// changes nothing; the erased element is let go once the list stands.
    template <class T, class U>
    static T& InsertAt(std::vector<T>& list, std::size_t at, U&& value)
    {
        if constexpr (requires(T * element) { T::ShiftUp(element, element); }) {
            T made(std::forward<U>(value));
            list.emplace_back();
            T::ShiftUp(list.data() + at, list.data() + list.size());
            return list[at] = std::move(made);
        } else {
            return *list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::forward<U>(value));
        }
    }
    template <class T>
    static void EraseAt(std::vector<T>& list, std::size_t at) noexcept
    {
        if constexpr (requires(T * element) { T::ShiftDown(element, element); }) {
            T const erased = std::move(list[at]);
            T::ShiftDown(list.data() + at, list.data() + list.size());
            list.pop_back();
        } else {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }

    /// The addresses of the values kept whole, open addressing: no memory for each.
    class KeptSet
    {
    public:
        /// Room for one more; throws with nothing changed when there is no memory for it.
        void Reserve();
        bool Contains(void const* value) const noexcept { return m_slots.size() && m_slots[Find(value)] == value; }
        void Insert(void const* value) noexcept;
        void Erase(void const* value) noexcept;
        void Clear() noexcept;

    private:
        std::size_t Home(void const* value) const noexcept;
        std::size_t Find(void const* value) const noexcept;

        std::vector<void const*> m_slots;
        std::size_t m_count = 0;
    };

    /// Memory for the entries, in blocks that grow, so that a note costs no allocation of its own.
    struct Block
    {
        Block* next;
        std::size_t size;
        std::size_t used;
    };

    template <class T>
    static T CopyOf(T const& value)
    {
        if constexpr (requires {
                          value.capacity();
                          value.reserve(0);
                          value.assign(value.begin(), value.end());
                      }) {
            T copy;
            copy.reserve(value.capacity());
            copy.assign(value.begin(), value.end());
            return copy;
        } else {
            return T(value);
        }
    }

    /// What the elements of a value take beside the value itself.
    template <class T>
    static std::size_t HeldBytes(T const& value) noexcept
    {
        if constexpr (requires {
                          value.size();
                          typename T::value_type;
                      })
            return value.size() * sizeof(typename T::value_type);
        else
            return 0;
    }

    template <class Owner>
    static Countable const* AsCountable(Owner const* owner) noexcept
    {
        static_assert(std::is_convertible_v<Owner const*, Countable const*>,
                      "an owner of noted values must be counted, so that its notes keep it alive");
        return owner;
    }

    template <class Owner>
    static bool IsShared(Owner const* owner) noexcept
    {
        return IsShared(AsCountable(owner));
    }

    /// Makes the entry in memory of the rollback, which may throw before anything is moved; its constructor may not.
    template <class E, class Owner, class... Args>
    void Push(Owner const* owner, Args&&... args)
    {
        static_assert(std::is_nothrow_constructible_v<E, Args&&...>);
        static_assert(alignof(Countable) > Entry::Flags);
        void* const place = Allot(sizeof(E), alignof(E));
        m_notedBytes += sizeof(E);
        Link(new (place) E(std::forward<Args>(args)...), AsCountable(owner), E::trivial);
    }

    static Rollback* Current() noexcept;
    static bool IsShared(Countable const* owner) noexcept
    {
        return owner && owner->m_references.load(std::memory_order_relaxed) > 0;
    }
    /// In every open rollback of this thread, from the innermost: the value is no longer as kept.
    static void Forget(Rollback* innermost, void const* value) noexcept
    {
        for (auto* open = innermost; open; open = open->m_outer)
            open->m_kept.Erase(value);
    }
    Rollback& Outermost() noexcept;

    // What every note does, in the caller: a step notes a great many.
    void* Allot(std::size_t size, std::size_t alignment)
    {
        if (auto* const block = m_blocks) {
            auto const start = (block->used + alignment - 1) / alignment * alignment;
            if (start + size <= block->size) {
                block->used = start + size;
                return reinterpret_cast<std::byte*>(block) + start;
            }
        }
        return AllotBlock(size, alignment);
    }
    void* AllotBlock(std::size_t size, std::size_t alignment);
    void Link(Entry* entry, Countable const* owner, bool trivial) noexcept
    {
        if (owner == m_keptObject)
            owner = m_keeper;
        bool const holds = std::ranges::find(m_held, owner) == m_held.end();
        entry->owner =
            reinterpret_cast<std::uintptr_t>(owner) | (holds ? Entry::Holds : 0) | (trivial ? Entry::Trivial : 0);
        if (holds) {
            owner->Acquire();
            m_held[m_nextHeld++ % m_held.size()] = owner;
        }
        if (!m_first)
            m_first = entry;
        entry->previous = m_last;
        m_last = entry;
    }
    void TraceRefusal() noexcept;
    /// Lets every entry and block go, without playing anything back.
    void Release() noexcept;
    static void Destroy(Entry* entry) noexcept;
    static void PrefetchCount(Countable const* owner) noexcept;

    Rollback* m_outer;
    Entry* m_last = nullptr;
    Entry* m_first = nullptr;
    /// Those of the outermost rollback, which holds the actions of all inside it: each of those drops the ones from
    /// its start on when it takes its changes back.
    Actions m_actions;
    std::size_t m_firstAction;
    Block* m_blocks = nullptr; ///< The newest first.
    /// Owners that entries of this rollback hold, the last few: a step notes much for few owners, and holding each once
    /// spares their counts.
    std::array<Countable const*, 4> m_held{};
    std::size_t m_nextHeld = 0;
    /// The object of the innermost KeptBy open on this rollback, and its keeper.
    Countable const* m_keptObject = nullptr;
    Countable const* m_keeper = nullptr;
    KeptSet m_kept;
    std::string m_refusal;
    std::uint64_t m_notedBytes = 0;
};

} // namespace Kernel
