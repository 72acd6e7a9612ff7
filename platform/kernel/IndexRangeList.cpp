/*
 * Keeps a set of indexes as sorted ranges without overlap: the constructor establishes this,
 * Contains relies on it for its binary search, and Load restores it by going through the
 * constructor.
 */
#include "platform/kernel/IndexRangeList.h"

#include "platform/kernel/Properties.h"

#include <algorithm>

namespace Kernel {
namespace {

bool IsEmpty(IndexPair range)
{
    return range.first > range.last;
}

} // namespace

IndexRangeList::IndexRangeList(std::vector<IndexPair> ranges)
{
    std::erase_if(ranges, IsEmpty);
    std::ranges::sort(ranges, {}, &IndexPair::first);
    for (auto const range : ranges) {
        // {5,9}, {1,3}, {2,6} are sorted to {1,3}, {2,6}, {5,9} and merge into {1,9}. Ranges that
        // merely touch, such as {1,3} and {4,6}, stay apart, so operator== tells them from {1,6}.
        if (!m_ranges.empty() && range.first <= m_ranges.back().last)
            m_ranges.back().last = std::max(m_ranges.back().last, range.last);
        else
            m_ranges.push_back(range);
    }
}

bool IndexRangeList::Contains(unsigned index) const
{
    auto const range = std::ranges::lower_bound(m_ranges, index, {}, &IndexPair::last);
    return range != m_ranges.end() && range->first <= index;
}

void IndexRangeList::Clamp(unsigned first, unsigned last)
{
    // A range outside the limits turns backwards, as {1,3} clamped to 5 and 9 becomes {5,3}, and
    // is then erased.
    for (auto& range : m_ranges)
        range = {std::max(range.first, first), std::min(range.last, last)};
    std::erase_if(m_ranges, IsEmpty);
}

void IndexRangeList::Save(OutSerialiser& out) const
{
    std::vector<unsigned> bounds;
    for (auto const range : m_ranges)
        bounds.insert(bounds.end(), {range.first, range.last});
    out.SaveTypes("Bnds"_tag, bounds);
}

bool IndexRangeList::Load(InSerialiser const& in)
{
    std::vector<unsigned> bounds;
    // Without the field the bounds stay empty, so the list is emptied and the result is true.
    in.LoadTypes("Bnds"_tag, bounds);
    if (bounds.size() % 2 != 0)
        return false;
    std::vector<IndexPair> ranges;
    for (std::size_t i = 0; i < bounds.size(); i += 2)
        ranges.push_back({bounds[i], bounds[i + 1]});
    *this = IndexRangeList(std::move(ranges));
    return true;
}

} // namespace Kernel
