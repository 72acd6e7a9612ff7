/*
 * Splits a rectangle into equal columns for text, and saves and restores both kinds of frame. The
 * column count stays within 1 to MaxColumns, since GetColumns divides by it: the constructor
 * clamps a count outside the range, while Load reports failure for one.
 */
#include "platform/story/Frame.h"

#include "platform/kernel/Properties.h"

namespace Story {

CORVANE_REGISTER(ColumnFrame, "@CFr"_tag);
CORVANE_REGISTER(ArtFrame, "@AFr"_tag);

ColumnFrame::ColumnFrame(Kernel::RectT<double> const& rect, int columns, double gutter)
    : m_rect(rect), m_columns(std::clamp(columns, 1, MaxColumns)), m_gutter(gutter)
{}

std::vector<Kernel::RectT<double>> ColumnFrame::GetColumns() const
{
    // Gutters lie only between columns, so there is one fewer of them: a width of 320 with 3
    // columns and a gutter of 10 gives (320 - 20) / 3 = 100, with columns starting 0, 110 and 220
    // from the left edge.
    auto const width = (m_rect.Width() - m_gutter * (m_columns - 1)) / m_columns;
    std::vector<Kernel::RectT<double>> columns;
    for (int column = 0; column < m_columns; ++column) {
        auto const left = m_rect.left + column * (width + m_gutter);
        columns.push_back({left, m_rect.top, left + width, m_rect.bottom});
    }
    return columns;
}

void ColumnFrame::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Rect"_tag, m_rect);
    out.SaveType("Cols"_tag, m_columns);
    out.SaveType("Gutr"_tag, m_gutter);
}

bool ColumnFrame::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadType("Rect"_tag, m_rect);
    in.LoadType("Cols"_tag, m_columns);
    in.LoadType("Gutr"_tag, m_gutter);
    return m_columns >= 1 && m_columns <= MaxColumns;
}

void ArtFrame::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Orig"_tag, m_origin);
}

bool ArtFrame::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadType("Orig"_tag, m_origin);
    return true;
}

} // namespace Story
