#include "platform/document/ArtboardIndex.h"

#include <cmath>

namespace {

bool IsProper(Kernel::RectT<double> const& box)
{
    return Kernel::IsFinite(box) && box.right > box.left && box.bottom > box.top;
}

} // namespace

void ArtboardIndex::Clear()
{
    m_boxes.clear();
    m_byTop.clear();
    m_byBottom.clear();
    m_tallest = 0;
    m_improper = 0;
}

void ArtboardIndex::Unfile(Entry const& entry)
{
    if (!entry.proper) {
        --m_improper;
        return;
    }
    m_byTop.erase(entry.byTop);
    m_byBottom.erase(entry.byBottom);
}

void ArtboardIndex::Set(Key key, Box const& box)
{
    auto [found, added] = m_boxes.try_emplace(key);
    try {
        Entry entry{box, m_byTop.end(), m_byBottom.end(), IsProper(box)};
        if (entry.proper) {
            entry.byTop = m_byTop.emplace(box.top, Filing{key, box});
            try {
                entry.byBottom = m_byBottom.emplace(box.bottom, Filing{key, box});
            } catch (...) {
                m_byTop.erase(entry.byTop);
                throw;
            }
            m_tallest = std::max(m_tallest, box.bottom - box.top);
        } else {
            ++m_improper;
        }
        if (!added)
            Unfile(found->second);
        found->second = entry;
    } catch (...) {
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

void ArtboardIndex::VisitRows(double top, double bottom, Visit const& visit) const
{
    // A box that reaches down into the band starts at most the tallest height above it; the margin covers rounding.
    double const reach = top - m_tallest;
    double const from = reach - (std::abs(reach) + m_tallest) * 1e-9;
    for (auto each = m_byTop.lower_bound(from); each != m_byTop.end() && each->first < bottom; ++each) {
        auto const& [key, box] = each->second;
        if (top < box.bottom && visit(key, box))
            return;
    }
}

void ArtboardIndex::VisitBelow(double y, Visit const& visit) const
{
    for (auto each = m_byTop.lower_bound(y); each != m_byTop.end(); ++each) {
        if (visit(each->second.key, each->second.box))
            return;
    }
}

void ArtboardIndex::VisitAbove(double y, Visit const& visit) const
{
    for (auto each = m_byBottom.upper_bound(y); each != m_byBottom.begin();) {
        --each;
        if (visit(each->second.key, each->second.box))
            return;
    }
}
