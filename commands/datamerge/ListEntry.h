#pragma once

#include "platform/document/datamerge/DataMergeParts.h"

#include <algorithm>
#include <vector>

namespace Commands {

/// An object and its place in a list. Objects are found by identity, and a list holds each at most once; every edit
/// says whether it changed the list, and notes only the element that it moves.
template <class T>
struct ListEntry
{
    /// In front of the follower, or at the end when the list lacks that.
    template <class Holder>
    bool InsertInto(DataMergeList<T, Holder>& list) const
    {
        if (list.Contains(element))
            return false;
        list.Insert(list.IndexOf(follower), element);
        return true;
    }

    template <class Holder>
    bool EraseFrom(DataMergeList<T, Holder>& list) const
    {
        auto const at = list.Contains(element) ? list.IndexOf(element) : list.size();
        if (at == list.size())
            return false;
        list.Erase(at);
        return true;
    }

    /// The same in a plain list, which the caller notes.
    bool InsertInto(std::vector<Kernel::Counted<T>>& list) const
    {
        auto const find = [&list](T const* object) {
            return std::ranges::find(list, object, &Kernel::Counted<T>::Get);
        };
        if (find(element) != list.end())
            return false;
        list.insert(find(follower), element);
        return true;
    }

    /// Erases, and notes the follower so that InsertInto finds the place again.
    template <class Holder>
    bool TakeFrom(DataMergeList<T, Holder>& list)
    {
        auto const at = list.Contains(element) ? list.IndexOf(element) : list.size();
        if (at == list.size())
            return false;
        follower = at + 1 == list.size() ? nullptr : list[at + 1];
        list.Erase(at);
        return true;
    }

    Kernel::Counted<T> element;
    Kernel::Counted<T const> follower;
};

} // namespace Commands
