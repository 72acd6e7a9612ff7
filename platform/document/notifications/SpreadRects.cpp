/*
 * Stores redraw areas as a list of rectangles, each with its spread, and can also read a single
 * bare rectangle.
 */
#include "platform/document/notifications/SpreadRects.h"

#include "platform/document/NodeProperties.h"
#include "platform/kernel/Properties.h"

void SpreadRect::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Sprd"_tag, spread);
    out.SaveType("Rect"_tag, rect);
}

bool SpreadRect::Load(Kernel::InSerialiser const& in)
{
    // Asks for a node of the Spread kind, as the member can hold no other.
    LoadNodeProperty(in, "Sprd"_tag, spread, NodeKind::Spread);
    in.LoadType("Rect"_tag, rect);
    return true;
}

void SpreadRects::Save(Kernel::OutSerialiser& out) const
{
    SaveClassArrayProperty(out, "Rcts"_tag, m_rects);
}

bool SpreadRects::Load(Kernel::InSerialiser const& in)
{
    LoadClassArrayProperty(in, "Rcts"_tag, m_rects);
    return true;
}

bool SpreadRects::LoadLegacy(Kernel::InSerialiser const& in, Kernel::IDTag tag)
{
    Kernel::RectT<double> rect;
    // On failure the present list stays untouched. On success it is replaced by one area with a
    // null spread, which means the current one.
    if (!in.LoadType(tag, rect))
        return false;
    *this = SpreadRects(rect);
    return true;
}
