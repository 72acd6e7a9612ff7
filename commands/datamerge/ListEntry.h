#pragma once

#include "platform/kernel/Counted.h"

#include <algorithm>
#include <vector>

namespace Commands {

/// An object and its place in a list. Objects are found by identity, and a list holds each at most once; every edit
/// says whether it changed the list.
template <class T>
struct ListEntry
{
    using List = std::vector<Kernel::Counted<T>>;

    /// In front of the follower, or at the end when the list lacks that.
    bool InsertInto(List& list) const
    {
        if (Find(list, element) != list.end())
            return false;
        list.insert(Find(list, follower), element);
        return true;
    }

    bool EraseFrom(List& list) const { return std::erase(list, element) != 0; }

    /// Erases, and notes the follower so that InsertInto finds the place again.
    bool TakeFrom(List& list)
    {
        auto const found = Find(list, element);
        if (found == list.end())
            return false;
        auto const next = list.erase(found);
        follower = next == list.end() ? nullptr : *next;
        return true;
    }

    Kernel::Counted<T> element;
    Kernel::Counted<T const> follower;

private:
    static typename List::iterator Find(List& list, T const* object)
    {
        return std::ranges::find(list, object, &Kernel::Counted<T>::Get);
    }
};

} // namespace Commands
