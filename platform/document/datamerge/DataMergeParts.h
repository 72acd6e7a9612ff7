#pragma once

#include "platform/kernel/Counted.h"
#include "platform/kernel/Rollback.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

template <class T, class Holder>
class DataMergeList;

/// What a filter, a rule or a clause knows of the lists that hold it, so that the filter and the source of a part are
/// found in the time of its own few holders, however many filters lie beside it. One entry for each place in a list: a
/// stored document may share a part.
template <class Holder>
class DataMergeHeld
{
public:
    std::span<Holder const* const> GetHolders() const { return m_holders; }
    bool IsHeldBy(Holder const* holder) const { return std::ranges::find(m_holders, holder) != m_holders.end(); }
    std::size_t CountHeldBy(Holder const* holder) const
    {
        return static_cast<std::size_t>(std::ranges::count(m_holders, holder));
    }

    /// Notes the link, so that taking the step back drops it. The part owns the note, being counted.
    template <class Part>
    static void Link(Part& part, Holder const* holder)
    {
        auto& holders = part.DataMergeHeld::m_holders;
        holders.push_back(holder);
        try {
            Kernel::Rollback::Note(&part, [&holders, holder]() noexcept { EraseOne(holders, holder); });
        } catch (...) {
            holders.pop_back();
            throw;
        }
    }

    /// The holders form a multiset: putting one back needs no place, and erasing one leaves room for it.
    template <class Part>
    static void Unlink(Part& part, Holder const* holder)
    {
        auto& holders = part.DataMergeHeld::m_holders;
        if (std::ranges::find(holders, holder) == holders.end())
            return;
        Kernel::Rollback::Note(&part, [&holders, holder]() noexcept { holders.push_back(holder); });
        EraseOne(holders, holder);
    }

protected:
    DataMergeHeld() = default;
    // A copy is in no list yet.
    DataMergeHeld(DataMergeHeld const&) {}
    DataMergeHeld& operator=(DataMergeHeld const&) { return *this; }
    ~DataMergeHeld() = default;

private:
    /// A holder that went while the link's note was open has dropped it already.
    static void EraseOne(std::vector<Holder const*>& holders, Holder const* holder) noexcept
    {
        if (auto const found = std::ranges::find(holders, holder); found != holders.end())
            holders.erase(found);
    }

    std::vector<Holder const*> m_holders;
};

/// A list of filters, rules or clauses that its holder owns. Each edit tells the parts that it takes in or lets go, and
/// notes for the rollback only what it changes: an element, or the whole list when it is set whole.
template <class T, class Holder>
class DataMergeList
{
public:
    using value_type = Kernel::Counted<T>;
    using Items = std::vector<value_type>;
    // It stands where a std::vector stood, so it keeps every reading member of one; edits go through the members
    // below, which note them.
    using const_iterator = typename Items::const_iterator;
    using iterator = const_iterator;
    using const_reverse_iterator = typename Items::const_reverse_iterator;
    using reverse_iterator = const_reverse_iterator;
    using size_type = std::size_t;
    using difference_type = typename Items::difference_type;
    using const_reference = value_type const&;
    using reference = const_reference;
    using const_pointer = value_type const*;
    using pointer = const_pointer;

    DataMergeList(Holder* holder, Items items) : m_holder(holder), m_items(std::move(items))
    {
        for (auto const& item : m_items)
            LinkItem(item);
    }
    ~DataMergeList()
    {
        // The holder goes, and with it every note that it owns.
        Kernel::Rollback::Pause const unnoted;
        for (auto const& item : m_items)
            UnlinkItem(item);
    }
    DataMergeList(DataMergeList const&) = delete;
    DataMergeList& operator=(DataMergeList const&) = delete;

    /// Noted whole.
    DataMergeList& operator=(Items items)
    {
        Kernel::Rollback::Keep(m_holder, m_items);
        for (auto const& item : m_items)
            UnlinkItem(item);
        m_items = std::move(items);
        for (auto const& item : m_items)
            LinkItem(item);
        return *this;
    }
    void clear() { *this = Items(); }
    void push_back(value_type item) { Insert(m_items.size(), std::move(item)); }

    void Insert(std::size_t at, value_type item)
    {
        auto const& inserted = Kernel::Rollback::Insert(m_holder, m_items, at, std::move(item));
        LinkItem(inserted);
    }
    void Erase(std::size_t at)
    {
        UnlinkItem(m_items[at]);
        Kernel::Rollback::Erase(m_holder, m_items, at);
    }
    /// Through the item's links, without a walk of the list.
    bool Contains(T const* item) const { return item && item->IsHeldBy(m_holder); }
    /// The size when the list lacks it.
    std::size_t IndexOf(T const* item) const
    {
        if (!item)
            return m_items.size();
        return static_cast<std::size_t>(std::ranges::find(m_items, item, &value_type::Get) - m_items.begin());
    }

    Items const& Get() const { return m_items; }
    operator Items const&() const { return m_items; }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    const_iterator cbegin() const { return m_items.cbegin(); }
    const_iterator cend() const { return m_items.cend(); }
    const_reverse_iterator rbegin() const { return m_items.rbegin(); }
    const_reverse_iterator rend() const { return m_items.rend(); }
    const_reverse_iterator crbegin() const { return m_items.crbegin(); }
    const_reverse_iterator crend() const { return m_items.crend(); }
    std::size_t size() const { return m_items.size(); }
    std::size_t max_size() const { return m_items.max_size(); }
    std::size_t capacity() const { return m_items.capacity(); }
    bool empty() const { return m_items.empty(); }
    value_type const& front() const { return m_items.front(); }
    value_type const& back() const { return m_items.back(); }
    value_type const& operator[](std::size_t at) const { return m_items[at]; }
    /// Throws std::out_of_range past the end, as a vector's does.
    value_type const& at(std::size_t at) const { return m_items.at(at); }
    value_type const* data() const { return m_items.data(); }

    friend bool operator==(DataMergeList const& list, Items const& items) { return list.m_items == items; }

private:
    void LinkItem(value_type const& item)
    {
        if (item)
            DataMergeHeld<Holder>::Link(*item, m_holder);
    }
    void UnlinkItem(value_type const& item)
    {
        if (item)
            DataMergeHeld<Holder>::Unlink(*item, m_holder);
    }

    Holder* m_holder;
    Items m_items;
};
