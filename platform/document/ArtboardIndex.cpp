/*
 * Keeps one box per key and files each proper box twice, by its top and by its bottom, so that
 * rows and neighbours are found without scanning everything. Each entry holds iterators to its two
 * filings, and Set must keep all three in step. Improper boxes are only counted: Find gives them,
 * the visits do not. m_tallest and m_widest grow until Clear, so they are upper bounds that tell
 * the searches how far back to look.
 */
#include "platform/document/ArtboardIndex.h"

#include <cmath>
#include <limits>

namespace {

// These stand in for the left edge in searches: Lowest lands before every box filed at an edge,
// Highest after them.
constexpr double Lowest = std::numeric_limits<double>::lowest();
constexpr double Highest = std::numeric_limits<double>::max();

/// A little more than `reach`, a sum of `length` that may have rounded below it.
double Margin(double reach, double length)
{
    return reach + (std::abs(reach) + length) * 1e-9;
}

bool IsProper(Kernel::RectT<double> const& box)
{
    // Both sides must be longer than zero, so a box with no width or no height is improper, as is
    // one that is not finite.
    return Kernel::IsFinite(box) && box.right > box.left && box.bottom > box.top;
}

} // namespace

void ArtboardIndex::Clear()
{
    m_boxes.clear();
    m_byTop.clear();
    m_byBottom.clear();
    m_tallest = 0;
    m_widest = 0;
    m_improper = 0;
}

void ArtboardIndex::Unfile(Entry const& entry)
{
    // An improper entry has no filings to erase. The tallest and widest values stay as they are,
    // which leaves them too large at worst.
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
    if ((at == filed.begin() || !(edges < std::prev(at)->first)) &&
        (std::next(at) == filed.end() || !(std::next(at)->first < edges))) {
        // Changing a key inside the map keeps its order only because both neighbours were checked
        // above. Between edges 10 and 30, a 20 may become 25 here, while 35 has to take the path
        // below.
        at->first.edge = edges.edge;
        at->first.left = edges.left;
        at->second.box = box;
        return at;
    }
    // The extracted node is reused, so nothing is allocated. The caller must store the returned
    // iterator.
    auto node = filed.extract(at);
    node.key() = edges;
    node.mapped().box = box;
    return filed.insert(std::move(node));
}

void ArtboardIndex::Set(Key key, Box const& box)
{
    auto [found, added] = m_boxes.try_emplace(key);
    if (Entry& filed = found->second; !added && filed.proper && IsProper(box)) {
        // A box that moves takes its filings along, which needs no memory: a push moves many.
        filed.byTop = Refile(m_byTop, filed.byTop, {box.top, box.left}, box);
        filed.byBottom = Refile(m_byBottom, filed.byBottom, {box.bottom, box.left}, box);
        filed.box = box;
        m_tallest = std::max(m_tallest, box.bottom - box.top);
        m_widest = std::max(m_widest, box.right - box.left);
        return;
    }
    try {
        // The new filings are made before the old ones are removed, so an emplace that throws
        // leaves an existing key with its former box.
        Entry entry{box, m_byTop.end(), m_byBottom.end(), IsProper(box)};
        if (entry.proper) {
            entry.byTop = m_byTop.emplace(Edges{box.top, box.left}, Filing{key, box});
            try {
                entry.byBottom = m_byBottom.emplace(Edges{box.bottom, box.left}, Filing{key, box});
            } catch (...) {
                // When the second filing fails, the first must go too, or it would belong to no
                // entry.
                m_byTop.erase(entry.byTop);
                throw;
            }
            m_tallest = std::max(m_tallest, box.bottom - box.top);
            m_widest = std::max(m_widest, box.right - box.left);
        } else {
            ++m_improper;
        }
        // The old entry is unfiled only after everything that allocates. If an improper box
        // replaces another, m_improper goes up above and down again here.
        if (!added)
            Unfile(found->second);
        found->second = entry;
    } catch (...) {
        // A key that was new to this call must not stay behind with an entry that was never filled
        // in.
        if (added)
            m_boxes.erase(found);
        throw;
    }
}

std::optional<ArtboardIndex::Box> ArtboardIndex::Find(Key key) const
{
    auto const found = m_boxes.find(key);
    if (found == m_boxes.end())
        return std::nullopt;
    return found->second.box;
}

ArtboardIndex::Filed::const_iterator ArtboardIndex::FirstOfRows(double top) const
{
    // A box that reaches down into the band starts at most the tallest height above it; the margin covers rounding.
    double const reach = top - m_tallest;
    // With a top of 100 and a tallest box of 50, the search starts a hair below 50, at 49.9999999.
    // Callers must still test each box's bottom, since shorter boxes from there may end above the
    // band.
    return m_byTop.lower_bound({reach - (std::abs(reach) + m_tallest) * 1e-9, Lowest});
}

void ArtboardIndex::VisitRowRanges(
    double top, double bottom,
    std::function<void(Filed::const_iterator first, Filed::const_iterator end)> const& visit) const
{
    for (auto first = FirstOfRows(top); first != m_byTop.end() && first->first.edge < bottom;) {
        // Boxes with the same top form one range, ordered by their left edge, and the next range
        // starts where this one ends.
        auto const end = m_byTop.upper_bound({first->first.edge, Highest});
        visit(first, end);
        first = end;
    }
}

void ArtboardIndex::VisitRows(double top, double bottom, Visit const& visit) const
{
    for (auto each = FirstOfRows(top); each != m_byTop.end() && each->first.edge < bottom; ++each) {
        auto const& [key, box] = each->second;
        // Both comparisons are strict, so a box that merely touches the band is left out: one from
        // 0 to 100 is not visited for a band from 100 to 200.
        if (top < box.bottom && visit(key, box))
            return;
    }
}

void ArtboardIndex::VisitRowsRightOf(double top, double bottom, double x, Visit const& visit) const
{
    // VisitRowRanges goes on to the next row whatever its callback does, so this flag is what
    // keeps the later rows from being visited.
    bool stopped = false;
    VisitRowRanges(top, bottom, [&](Filed::const_iterator first, Filed::const_iterator end) {
        for (auto each = m_byTop.lower_bound({first->first.edge, x}); !stopped && each != end; ++each) {
            auto const& [key, box] = each->second;
            stopped = top < box.bottom && visit(key, box);
        }
    });
}

void ArtboardIndex::VisitRowsLeftOf(double top, double bottom, double x, Visit const& visit) const
{
    VisitRowRanges(top, bottom, [&](Filed::const_iterator first, Filed::const_iterator) {
        // Starts at the first box whose left edge is at or past x and steps back, so the row's
        // boxes come nearest first, all with a left edge below x. A true from visit ends this row
        // only.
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
    // Asks whether a box starting at `left` or before could end past `edge`. False is certain,
    // true is only a possibility: with a widest box of 100, a left of 50 gives about 150, which
    // cannot pass 200.
    return Margin(left + m_widest, m_widest) > edge;
}

void ArtboardIndex::VisitBelow(double y, Visit const& visit) const
{
    // A box whose top is exactly y is included, and the boxes come from the top down.
    for (auto each = m_byTop.lower_bound({y, Lowest}); each != m_byTop.end(); ++each) {
        if (visit(each->second.key, each->second.box))
            return;
    }
}

void ArtboardIndex::VisitAbove(double y, Visit const& visit) const
{
    // Steps back from the first bottom past y, so a box that ends exactly at y is included and the
    // lowest bottoms come first.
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
            auto const found = m_boxes.find(key);
            // The entry must point back at this very filing, so two filings can never pass for the
            // same entry.
            if (found == m_boxes.end() || !found->second.proper || found->second.box != box ||
                (found->second.*at) != each)
                return "The index of a spread's artboards files a box that it does not hold";
            if (each->first.edge != box.*edge || each->first.left != box.left)
                return "The index of a spread's artboards files a box by other edges than its own";
            // Refile edits keys in place, so the map's own order is checked here and not taken for
            // granted.
            if (each != filed.begin() && each->first < std::prev(each)->first)
                return "The index of a spread's artboards files its boxes out of order";
        }
        return std::nullopt;
    };
    std::size_t proper = 0;
    for (auto const& [key, entry] : m_boxes)
        proper += entry.proper ? 1 : 0;
    // Comparing the counts finds entries that lack a filing, which the checks below would miss as
    // they start from the filings.
    if (proper != m_byTop.size() || proper != m_byBottom.size() || m_boxes.size() - proper != m_improper)
        return "The index of a spread's artboards counts other boxes than it files";
    if (auto fault = check(m_byTop, &Box::top, &Entry::byTop))
        return fault;
    return check(m_byBottom, &Box::bottom, &Entry::byBottom);
}
