#pragma once

#include <cstddef>
#include <iterator>

namespace Kernel {

/// Walks the values of a map, for a class that keeps its elements by key and hands out the elements alone.
template <class Map>
class MapValueIterator
{
public:
    using value_type = typename Map::mapped_type;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::bidirectional_iterator_tag;

    MapValueIterator() = default;
    explicit MapValueIterator(typename Map::const_iterator at) : m_at(at) {}

    value_type const& operator*() const { return m_at->second; }
    value_type const* operator->() const { return &m_at->second; }
    MapValueIterator& operator++()
    {
        ++m_at;
        return *this;
    }
    MapValueIterator operator++(int)
    {
        auto const old = *this;
        ++m_at;
        return old;
    }
    MapValueIterator& operator--()
    {
        --m_at;
        return *this;
    }
    MapValueIterator operator--(int)
    {
        auto const old = *this;
        --m_at;
        return old;
    }
    bool operator==(MapValueIterator const&) const = default;

private:
    typename Map::const_iterator m_at;
};

} // namespace Kernel
