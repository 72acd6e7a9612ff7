#pragma once

#include "platform/kernel/Export.h"
#include "platform/kernel/Rect.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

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
    std::size_t GetSize() const { return m_boxes.GetSize(); }
    /// How many boxes are not finite or have no area.
    std::size_t CountImproper() const { return m_improper; }

    /// The boxes that share some height with the band between the two, in no particular order.
    void VisitRows(double top, double bottom, Visit const& visit) const;
    /// Those of them whose left edge is at or right of x, each row of boxes of one top from left to right.
    void VisitRowsRightOf(double top, double bottom, double x, Visit const& visit) const;
    /// Those of them whose left edge is left of x, each row of boxes of one top from right to left: here `visit`
    /// returns true to go on to the next row.
    void VisitRowsLeftOf(double top, double bottom, double x, Visit const& visit) const;
    /// Whether a box whose left edge is at most `left` may reach right of `edge`, as far as the widest box filed since
    /// the last Clear tells.
    bool MayReachPast(double left, double edge) const;
    /// The boxes whose top is at or below y.
    void VisitBelow(double y, Visit const& visit) const;
    /// The boxes whose bottom is at or above y, the lowest first.
    void VisitAbove(double y, Visit const& visit) const;

    /// What is wrong with the filings, each against its box and in order, for a check of the kept index.
    std::optional<std::string> FindFault() const;

private:
    /// Each filed box by one of its edges, with its key, so that a look along them reads nothing else.
    struct Filing
    {
        Key key;
        Box box;
    };
    /// One edge, and then the left edge, so that a row of one top is in order across. A box that moves and keeps its
    /// place among the others, as each does in a push along a row, takes its new edges where it is filed.
    struct Edges
    {
        mutable double edge;
        mutable double left;

        bool operator<(Edges const& other) const
        {
            return edge < other.edge || (edge == other.edge && left < other.left);
        }
    };
    using Filed = std::multimap<Edges, Filing>;
    struct Entry
    {
        Box box;
        Filed::iterator byTop;
        Filed::iterator byBottom;
        bool proper = false;
    };

    void Unfile(Entry const& entry);
    static Filed::iterator Refile(Filed& filed, Filed::iterator at, Edges edges, Box const& box);
    /// The first filing by top of a box that may share height with a band from `top` down.
    Filed::const_iterator FirstOfRows(double top) const;
    /// Each row of boxes of one top, that may share height with the band, as its first and end filing.
    void VisitRowRanges(double top, double bottom,
                        std::function<void(Filed::const_iterator first, Filed::const_iterator end)> const& visit) const;

    /// The entries by key, in the order in which their keys came, as a walk of the spread files them and a push then
    /// meets them, found through a small table of where each lies: a look-up reads a slot and the entry, where a
    /// chained map reads a bucket, the link before it and the node.
    class Entries
    {
    public:
        Entry* Find(Key key);
        Entry const* Find(Key key) const;
        /// Room for one more entry, or a throw with nothing changed.
        void MakeRoom();
        /// For a key that has none yet, once there is room.
        void Add(Key key, Entry const& entry);
        void Clear();
        std::size_t GetSize() const { return m_entries.size(); }
        void Visit(std::function<void(Key key, Entry const& entry)> const& visit) const;

    private:
        /// A slot of the table: a few bits of the key's hash above, and one more than the place of its entry below,
        /// 0 for a free slot. The bits of the hash spare most reads of an entry that does not match.
        using Slot = std::uint64_t;
        static std::uint64_t Hash(Key key);
        /// The slot that holds the key, or the free one where it would go.
        std::size_t Probe(Key key, std::uint64_t hash) const;

        std::vector<std::pair<Key, Entry>> m_entries;
        std::vector<Slot> m_slots; ///< A power of two of them, at most half of them taken; or none.
    };

    Entries m_boxes;
    Filed m_byTop;
    Filed m_byBottom;
    /// At least the height of every box filed since the last Clear, so that a band knows how far above to look.
    double m_tallest = 0;
    double m_widest = 0; ///< The same across.
    std::size_t m_improper = 0;
};
