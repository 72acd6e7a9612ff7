#pragma once

#include "platform/kernel/Export.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

namespace Kernel {

struct WeakAnchor;
class Rollback;

/// The virtual base of every reference-counted object. Counting is thread-safe.
class CORVANE_API Countable
{
public:
    virtual ~Countable();

protected:
    Countable() = default;
    // A copy is a new object that nobody refers to yet.
    Countable(Countable const&) noexcept {}
    Countable& operator=(Countable const&) noexcept { return *this; }

    /// For an object that lives as long as its library, such as the glyph of a character: its handles need not count,
    /// which spares a story of millions of them as many changes of one count. Until EndPermanence, nothing frees it.
    void MakePermanent() const noexcept { m_references.fetch_or(Permanent, std::memory_order_relaxed); }
    void EndPermanence() const noexcept { m_references.fetch_and(~Permanent, std::memory_order_relaxed); }
    /// Counts so many more handles, unless the last one has gone and the destructors run or are about to: for a
    /// registry that finds its objects by plain pointer and forgets each as it is destroyed. True for a permanent one.
    bool TryAcquire(std::size_t count) const noexcept;

private:
    template <class>
    friend class Counted;
    template <class>
    friend class Slim;
    template <class>
    friend class SlimBatch;
    template <class>
    friend class Weak;
    friend class Rollback;
    friend class HeldObjects;

    static constexpr std::size_t Permanent = std::size_t{1} << (sizeof(std::size_t) * 8 - 1);

    bool IsPermanent() const noexcept { return (m_references.load(std::memory_order_relaxed) & Permanent) != 0; }
    void Acquire() const noexcept
    {
        if (!IsPermanent())
            m_references.fetch_add(1, std::memory_order_relaxed);
    }
    void Release() const noexcept { ReleaseMany(1); }
    void AcquireMany(std::size_t count) const noexcept
    {
        if (!IsPermanent())
            m_references.fetch_add(count, std::memory_order_relaxed);
    }
    // Inline, so that the handles of permanent objects cost a story a test each as it goes.
    void ReleaseMany(std::size_t count) const noexcept
    {
        if (!IsPermanent())
            ReleaseCounted(count);
    }
    void ReleaseCounted(std::size_t count) const noexcept;
    std::shared_ptr<WeakAnchor> GetAnchor() const;
    static Countable const* AcquireIfAlive(WeakAnchor& anchor) noexcept;

    mutable std::atomic<std::size_t> m_references{0};
    mutable std::shared_ptr<WeakAnchor> m_anchor;
};

/// An owning handle to an object made by MakeCounted. It converts to and from a plain pointer, and can be copied and
/// destroyed where T is only declared.
template <class T>
class Counted
{
public:
    Counted() = default;
    Counted(std::nullptr_t) noexcept {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Counted(U* object) noexcept : Counted(object, object)
    {}
    Counted(Counted const& other) noexcept : Counted(other.m_object, other.m_owner) {}
    Counted(Counted&& other) noexcept { Swap(other); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Counted(Counted<U> const& other) noexcept : Counted(other.m_object, other.m_owner)
    {}

    ~Counted()
    {
        if (m_owner)
            m_owner->Release();
    }

    Counted& operator=(Counted other) noexcept
    {
        Swap(other);
        return *this;
    }

    T* Get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    operator T*() const noexcept { return m_object; }

    /// True when no other handle owns the object, and whatever earlier owners did to it can be seen.
    bool IsUnique() const noexcept { return m_owner && m_owner->m_references.load(std::memory_order_acquire) == 1; }

    /// For a list that loses or gains one element: ShiftDown moves the handles of [first + 1, last) one place to the
    /// front, onto an empty *first, and leaves *(last - 1) empty; ShiftUp moves those of [first, last - 1) one place to
    /// the back, onto an empty *(last - 1), and leaves *first empty. A handle that only changes places keeps its
    /// count, so the shift copies pointers, where a move assignment would test each overwritten handle for a release.
    static void ShiftDown(Counted* first, Counted* last) noexcept
    {
        if (first == last)
            return;
        MoveHandles(first, first + 1, last - first - 1);
        last[-1].m_object = nullptr;
        last[-1].m_owner = nullptr;
    }
    static void ShiftUp(Counted* first, Counted* last) noexcept
    {
        if (first == last)
            return;
        MoveHandles(first + 1, first, last - first - 1);
        first->m_object = nullptr;
        first->m_owner = nullptr;
    }

private:
    template <class>
    friend class Counted;
    template <class>
    friend class Weak;

    Counted(T* object, Countable const* owner) noexcept : m_object(object), m_owner(owner)
    {
        if (m_owner)
            m_owner->Acquire();
    }

    // A handle is its two pointers and nothing refers to where it lies, so a run of handles moves as one block of
    // bytes, which is several times faster than a copy of each for a long list.
    static void MoveHandles(Counted* to, Counted const* from, std::ptrdiff_t count) noexcept
    {
        static_assert(std::is_standard_layout_v<Counted> && sizeof(Counted) == 2 * sizeof(void*));
        std::memmove(static_cast<void*>(to), static_cast<void const*>(from),
                     static_cast<std::size_t>(count) * sizeof(Counted));
    }

    void Swap(Counted& other) noexcept
    {
        std::swap(m_object, other.m_object);
        std::swap(m_owner, other.m_owner);
    }

    T* m_object = nullptr;
    Countable const* m_owner = nullptr;
};

template <class T>
class SlimBatch;

/// An owning handle of one pointer, for objects that are held in great numbers, as a story holds its glyphs: it reaches
/// the count through the object, where Counted keeps a second pointer beside it. T must be complete where it is used.
template <class T>
class Slim
{
public:
    Slim() = default;
    Slim(std::nullptr_t) noexcept {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Slim(U* object) noexcept : m_object(object)
    {
        if (m_object)
            static_cast<Countable const*>(m_object)->Acquire();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Slim(Counted<U> const& other) noexcept : Slim(other.Get())
    {}
    Slim(Slim const& other) noexcept : Slim(other.m_object) {}
    Slim(Slim&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}

    ~Slim()
    {
        if (m_object)
            static_cast<Countable const*>(m_object)->Release();
    }

    Slim& operator=(Slim other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }

    T* Get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    operator T*() const noexcept { return m_object; }
    operator Counted<T>() const noexcept { return Counted<T>(m_object); }

    /// Gives up the handle without changing the count, for a holder that keeps the pointer in a form of its own and
    /// gives it back to Adopt.
    T* Detach() noexcept { return std::exchange(m_object, nullptr); }
    static Slim Adopt(T* object) noexcept { return Slim(object, Adopted{}); }

private:
    friend class SlimBatch<T>;

    struct Adopted
    {};
    Slim(T* object, Adopted) noexcept : m_object(object) {}

    T* m_object = nullptr;
};

/// Handles to one object made many at a time, for readers of long texts: its count changes once for all of them.
/// What it has not handed out when it goes is given back, and so are the handles that it takes back: a long text that
/// is let go changes each count once for a run of handles to the same object.
template <class T>
class SlimBatch
{
public:
    SlimBatch() noexcept = default;
    SlimBatch(T* object, std::size_t count) noexcept : m_object(object), m_left(object ? count : 0)
    {
        if (m_left)
            static_cast<Countable const*>(m_object)->AcquireMany(m_left);
    }
    SlimBatch(SlimBatch const&) = delete;
    SlimBatch& operator=(SlimBatch const&) = delete;

    ~SlimBatch() { GiveBack(); }

    /// Empties the handle. One to another object first gives back what the batch holds.
    void TakeBack(Slim<T>& handle) noexcept
    {
        if (handle.m_object != m_object) {
            GiveBack();
            m_object = handle.m_object;
        }
        if (handle.m_object) {
            handle.m_object = nullptr;
            ++m_left;
        }
    }

    /// Counts so many more to hand out, at once, where the batch holds handles to the object or none.
    void Add(T* object, std::size_t count) noexcept
    {
        if (object != m_object) {
            GiveBack();
            m_object = object;
        }
        if (object) {
            static_cast<Countable const*>(object)->AcquireMany(count);
            m_left += count;
        }
    }

    /// Null once all are handed out.
    Slim<T> Take() noexcept
    {
        if (!m_left)
            return nullptr;
        --m_left;
        return Slim<T>(m_object, typename Slim<T>::Adopted{});
    }

private:
    void GiveBack() noexcept
    {
        if (m_left)
            static_cast<Countable const*>(m_object)->ReleaseMany(std::exchange(m_left, 0));
    }

    T* m_object = nullptr;
    std::size_t m_left = 0;
};

/// A handle that does not own: valid for the duration of a call.
template <class T>
using NonCounted = T*;

template <class T, class... Arguments>
Counted<T> MakeCounted(Arguments&&... arguments)
{
    return Counted<T>(new T(std::forward<Arguments>(arguments)...));
}

/// A stored handle that does not own and knows when its object is gone: for links that would form a cycle.
template <class T>
class Weak
{
public:
    Weak() = default;
    Weak(Counted<T> const& object) : m_object(object), m_anchor(object ? object.m_owner->GetAnchor() : nullptr) {}

    Counted<T> Lock() const noexcept
    {
        Counted<T> result;
        if (m_anchor && (result.m_owner = Countable::AcquireIfAlive(*m_anchor)))
            result.m_object = m_object;
        return result;
    }

private:
    T* m_object = nullptr;
    std::shared_ptr<WeakAnchor> m_anchor;
};

} // namespace Kernel

template <class T>
struct std::hash<Kernel::Counted<T>>
{
    /// With std::equal_to<> as well, a set or map of handles is searched by plain pointer, without counting.
    using is_transparent = void;
    std::size_t operator()(Kernel::Counted<T> const& handle) const noexcept { return std::hash<T*>{}(handle.Get()); }
    std::size_t operator()(T const* object) const noexcept { return std::hash<T*>{}(const_cast<T*>(object)); }
};
