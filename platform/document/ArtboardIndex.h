#pragma once

#include "platform/kernel/Export.h"
#include "platform/kernel/Rect.h"

#include <functional>
#include <map>
#include <optional>
#include <unordered_map>

/// The boxes of a spread's artboards by where they stand, so that a layout asks only for those beside a box rather
/// than looking at every artboard. A box that is not finite or has no area is only counted.
class CORVANE_API ArtboardIndex
{
public:
    using Key = void const*;
    using Box = Kernel::RectT<double>;
    /// Returns true to stop.
    using Visit = std::function<bool(Key key, Box const& box)>;

    void Clear();
    /// Files the box anew, or for the first time.
    void Set(Key key, Box const& box);
    std::optional<Box> Find(Key key) const;
    std::size_t GetSize() const { return m_boxes.size(); }
    /// How many boxes are not finite or have no area.
    std::size_t CountImproper() const { return m_improper; }

    /// The boxes that share some height with the band between the two, in no particular order.
    void VisitRows(double top, double bottom, Visit const& visit) const;
    /// The boxes whose top is at or below y.
    void VisitBelow(double y, Visit const& visit) const;
    /// The boxes whose bottom is at or above y, the lowest first.
    void VisitAbove(double y, Visit const& visit) const;

private:
    /// Each filed box by one of its edges, with its key, so that a look along them reads nothing else.
    struct Filing
    {
        Key key;
        Box box;
    };
    using Filed = std::multimap<double, Filing>;
    struct Entry
    {
        Box box;
        Filed::iterator byTop;
        Filed::iterator byBottom;
        bool proper = false;
    };

    void Unfile(Entry const& entry);

    std::unordered_map<Key, Entry> m_boxes;
    Filed m_byTop;
    Filed m_byBottom;
    /// At least the height of every box filed since the last Clear, so that a band knows how far above to look.
    double m_tallest = 0;
    std::size_t m_improper = 0;
};
