/*
 * Keeps one box for each key and finds boxes by position through two ordered trees, one sorted by
 * top edge and one by bottom edge, each then by left edge. A hash table leads from a key to its
 * entry, which holds iterators to its two filings, so that Set can move them without a search.
 * Boxes that are not proper are stored and counted but not filed, so the positional visits pass
 * them over. The greatest height and width only grow until Clear, which makes them upper bounds
 * for the searches.
 */
#include "platform/document/artboards/ArtboardIndex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

constexpr double Lowest = std::numeric_limits<double>::lowest();
constexpr double Highest = std::numeric_limits<double>::max();

/// A little more than `reach`, a sum of `length` that may have rounded below it.
double Margin(double reach, double length)
{
    return reach + (std::abs(reach) + length) * 1e-9;
}

bool IsProper(Kernel::RectT<double> const& box)
{
    // Infinite or NaN edges would upset the order of the trees, and boxes without area cover
    // nothing, so neither kind is filed.
    return Kernel::IsFinite(box) && box.right > box.left && box.bottom > box.top;
}

} // namespace

std::uint64_t ArtboardIndex::Entries::Hash(Key key)
{
    // Fibonacci hashing: the high bits of the product mix all of the address, whose low bits are its alignment.
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) * 0x9e3779b97f4a7c15ULL;
}

// A slot holds the high half of the hash as a tag and, in its low half, the entry's index plus
// one, so that 0 can mean empty. The result is the key's slot or the empty one where it belongs.
// The table must have slots, and at least one empty, or the loop would not end; MakeRoom sees to
// both.
std::size_t ArtboardIndex::Entries::Probe(Key key, std::uint64_t hash) const
{
    constexpr Slot Place = 0xffffffffULL;
    // The mask works only for a power of two, which MakeRoom keeps by starting at 32 and doubling.
    auto const mask = m_slots.size() - 1;
    auto const tag = hash & ~Place;
    for (auto at = static_cast<std::size_t>(hash >> 40) & mask;; at = (at + 1) & mask) {
        auto const slot = m_slots[at];
        // Comparing tags first spares a look into m_entries for most slots that belong to another
        // key.
        if (slot == 0 || ((slot & ~Place) == tag && m_entries[(slot & Place) - 1].first == key))
            return at;
    }
}

ArtboardIndex::Entry* ArtboardIndex::Entries::Find(Key key)
{
    // The cast is sound because this overload is called on a table that is not const. The pointer
    // holds only until MakeRoom enlarges m_entries or Clear empties it.
    return const_cast<Entry*>(std::as_const(*this).Find(key));
}

ArtboardIndex::Entry const* ArtboardIndex::Entries::Find(Key key) const
{
    if (m_slots.empty())
        return nullptr;
    auto const slot = m_slots[Probe(key, Hash(key))];
    return slot == 0 ? nullptr : &m_entries[(slot & 0xffffffffULL) - 1].second;
}

// Makes all the room that the next Add needs, so that Add itself allocates nothing.
void ArtboardIndex::Entries::MakeRoom()
{
    if (m_entries.size() == m_entries.capacity())
        m_entries.reserve(std::max<std::size_t>(16, 2 * m_entries.capacity()));
    // At most half the slots are ever in use: with 32 slots the 16th entry still fits, as 16 * 2
    // is 32, but the 17th would need 34 and doubles the table.
    if ((m_entries.size() + 1) * 2 <= m_slots.size())
        return;
    // The new slots are allocated before the swap, so a failure here leaves the table as it was.
    std::vector<Slot> slots(std::max<std::size_t>(32, 2 * m_slots.size()));
    std::swap(slots, m_slots);
    for (auto const slot : slots) {
        if (slot != 0) {
            auto const& key = m_entries[(slot & 0xffffffffULL) - 1].first;
            m_slots[Probe(key, Hash(key))] = slot;
        }
    }
}

// The key must be new and MakeRoom must have been called. The entry is appended first, so the size
// is already its index plus one.
void ArtboardIndex::Entries::Add(Key key, Entry const& entry)
{
    auto const hash = Hash(key);
    m_entries.emplace_back(key, entry);
    m_slots[Probe(key, hash)] = (hash & ~0xffffffffULL) | m_entries.size();
}

void ArtboardIndex::Entries::Clear()
{
    m_entries.clear();
    std::ranges::fill(m_slots, 0);
}

void ArtboardIndex::Entries::Visit(std::function<void(Key key, Entry const& entry)> const& visit) const
{
    for (auto const& [key, entry] : m_entries)
        visit(key, entry);
}

void ArtboardIndex::Clear()
{
    m_boxes.Clear();
    m_byTop.clear();
    m_byBottom.clear();
    m_tallest = 0;
    m_widest = 0;
    m_improper = 0;
}

// An entry that is not proper has end iterators, which must not be erased, so only the count
// changes.
void ArtboardIndex::Unfile(Entry const& entry)
{
    if (!entry.proper) {
        --m_improper;
        return;
    }
    m_byTop.erase(entry.byTop);
    m_byBottom.erase(entry.byBottom);
}

ArtboardIndex::Filed::iterator ArtboardIndex::Refile(Filed& filed, Filed::iterator at, Edges edges, Box const& box)
{
    // Where it still stands between the filings beside it, the new edges go where it is: no search, no rebalancing.
    // Only the neighbour on the side that it moves to can be passed, which spares a step through the tree.
    bool stays = true;
    // With filings at 10, 20 and 30, moving the 20 to 25 or to 30 changes it in place, while 35
    // passes its neighbour and goes through the tree.
    if (edges < at->first)
        stays = at == filed.begin() || !(edges < std::prev(at)->first);
    else if (at->first < edges)
        stays = std::next(at) == filed.end() || !(std::next(at)->first < edges);
    if (stays) {
        at->first.edge = edges.edge;
        at->first.left = edges.left;
        at->second.box = box;
        return at;
    }
    // Extracting the node and inserting it again reuses its memory, so this allocates nothing.
    auto node = filed.extract(at);
    node.key() = edges;
    node.mapped().box = box;
    return filed.insert(std::move(node));
}

void ArtboardIndex::Set(Key key, Box const& box)
{
    Entry* const found = m_boxes.Find(key);
    if (found && found->proper && IsProper(box)) {
        // A box that moves takes its filings along, which needs no memory: a push moves many.
        found->byTop = Refile(m_byTop, found->byTop, {box.top, box.left}, box);
        found->byBottom = Refile(m_byBottom, found->byBottom, {box.bottom, box.left}, box);
        found->box = box;
        m_tallest = std::max(m_tallest, box.bottom - box.top);
        m_widest = std::max(m_widest, box.right - box.left);
        return;
    }
    // Room comes before the filings, so that once they are in the trees the entry can be added
    // without failing.
    if (!found)
        m_boxes.MakeRoom();
    Entry entry{box, m_byTop.end(), m_byBottom.end(), IsProper(box)};
    if (entry.proper) {
        entry.byTop = m_byTop.emplace(Edges{box.top, box.left}, Filing{key, box});
        try {
            entry.byBottom = m_byBottom.emplace(Edges{box.bottom, box.left}, Filing{key, box});
        } catch (...) {
            // Without this a failed second filing would leave one in the first tree that no entry
            // knows of.
            m_byTop.erase(entry.byTop);
            throw;
        }
        m_tallest = std::max(m_tallest, box.bottom - box.top);
        m_widest = std::max(m_widest, box.right - box.left);
    } else {
        ++m_improper;
    }
    if (found) {
        // The old filings go only after the new ones are in place, so a failure above leaves the
        // old box intact. The count also comes out right when neither box is proper: one up, one
        // down.
        Unfile(*found);
        *found = entry;
    } else {
        m_boxes.Add(key, entry);
    }
}

std::optional<ArtboardIndex::Box> ArtboardIndex::Find(Key key) const
{
    auto const* const found = m_boxes.Find(key);
    if (!found)
        return std::nullopt;
    return found->box;
}

ArtboardIndex::Filed::const_iterator ArtboardIndex::FirstOfRows(double top) const
{
    // A box that reaches down into the band starts at most the tallest height above it; the margin covers rounding.
    double const reach = top - m_tallest;
    // For a band from 100 and a tallest box of 40, the search starts a hair above 60. Boxes found
    // there may still end above the band, so the visits test their bottoms.
    return m_byTop.lower_bound({reach - (std::abs(reach) + m_tallest) * 1e-9, Lowest});
}

void ArtboardIndex::VisitRowRanges(
    double top, double bottom,
    std::function<void(Filed::const_iterator first, Filed::const_iterator end)> const& visit) const
{
    for (auto first = FirstOfRows(top); first != m_byTop.end() && first->first.edge < bottom;) {
        // Skips to the next distinct top, so each call of visit gets the boxes of one top in order
        // of their left edges.
        auto const end = m_byTop.upper_bound({first->first.edge, Highest});
        visit(first, end);
        first = end;
    }
}

void ArtboardIndex::VisitRows(double top, double bottom, Visit const& visit) const
{
    for (auto each = FirstOfRows(top); each != m_byTop.end() && each->first.edge < bottom; ++each) {
        auto const& [key, box] = each->second;
        // A box whose bottom only touches the top of the band is left out.
        if (top < box.bottom && visit(key, box))
            return;
    }
}

void ArtboardIndex::VisitRowsRightOf(double top, double bottom, double x, Visit const& visit) const
{
    bool stopped = false;
    VisitRowRanges(top, bottom, [&](Filed::const_iterator first, Filed::const_iterator end) {
        // Starts at the first box whose left edge is at x or beyond. A true from visit ends the
        // whole search: the remaining rows are still walked, but their boxes are not visited.
        for (auto each = m_byTop.lower_bound({first->first.edge, x}); !stopped && each != end; ++each) {
            auto const& [key, box] = each->second;
            stopped = top < box.bottom && visit(key, box);
        }
    });
}

void ArtboardIndex::VisitRowsLeftOf(double top, double bottom, double x, Visit const& visit) const
{
    VisitRowRanges(top, bottom, [&](Filed::const_iterator first, Filed::const_iterator) {
        // Goes leftwards from the last box that starts before x. Unlike in VisitRowsRightOf, a
        // true from visit ends only the present row, and the next row is searched as well.
        for (auto each = m_byTop.lower_bound({first->first.edge, x}); each != first;) {
            --each;
            auto const& [key, box] = each->second;
            if (top < box.bottom && visit(key, box))
                return;
        }
    });
}

bool ArtboardIndex::MayReachPast(double left, double edge) const
{
    // A box at 100 with a widest of 50 may count as reaching past 150, because the margin lifts
    // the sum slightly, but not past 151.
    return Margin(left + m_widest, m_widest) > edge;
}

void ArtboardIndex::VisitBelow(double y, Visit const& visit) const
{
    for (auto each = m_byTop.lower_bound({y, Lowest}); each != m_byTop.end(); ++each) {
        if (visit(each->second.key, each->second.box))
            return;
    }
}

void ArtboardIndex::VisitAbove(double y, Visit const& visit) const
{
    // Highest as the left edge includes the boxes whose bottom is exactly y; from there the visit
    // goes upwards.
    for (auto each = m_byBottom.upper_bound({y, Highest}); each != m_byBottom.begin();) {
        --each;
        if (visit(each->second.key, each->second.box))
            return;
    }
}

std::optional<std::string> ArtboardIndex::FindFault() const
{
    auto const check = [this](Filed const& filed, double Box::*edge,
                              Filed::iterator Entry::*at) -> std::optional<std::string> {
        for (auto each = filed.begin(); each != filed.end(); ++each) {
            auto const& [key, box] = each->second;
            auto const* const found = m_boxes.Find(key);
            // The entry must point back at this very filing, which also catches a second filing
            // for one key.
            if (!found || !found->proper || found->box != box || (found->*at) != each)
                return "The index of a spread's artboards files a box that it does not hold";
            // Refile writes edges into the tree in place, so they are compared with the box here
            // and with the neighbouring filing below.
            if (each->first.edge != box.*edge || each->first.left != box.left)
                return "The index of a spread's artboards files a box by other edges than its own";
            if (each != filed.begin() && each->first < std::prev(each)->first)
                return "The index of a spread's artboards files its boxes out of order";
        }
        return std::nullopt;
    };
    std::size_t proper = 0;
    std::size_t found = 0;
    bool misplaced = false;
    m_boxes.Visit([&](Key key, Entry const& entry) {
        proper += entry.proper ? 1 : 0;
        ++found;
        misplaced = misplaced || m_boxes.Find(key) != &entry;
    });
    if (misplaced || found != m_boxes.GetSize())
        return "The index of a spread's artboards holds an entry where a look-up does not find it";
    // Equal counts, together with the check that each filing belongs to its own proper entry, show
    // that no proper box lacks a filing.
    if (proper != m_byTop.size() || proper != m_byBottom.size() || m_boxes.GetSize() - proper != m_improper)
        return "The index of a spread's artboards counts other boxes than it files";
    if (auto fault = check(m_byTop, &Box::top, &Entry::byTop))
        return fault;
    return check(m_byBottom, &Box::bottom, &Entry::byBottom);
}
