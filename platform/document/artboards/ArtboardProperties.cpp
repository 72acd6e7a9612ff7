/*
 * Stores and restores the layout aids of an artboard and its drawing scale, each value under a
 * four-letter tag of its own. A tag has to be the same in Save and Load, or the value is not found
 * again. Both Loads return true whatever their reads yield.
 */
#include "platform/document/artboards/ArtboardProperties.h"

#include "platform/kernel/Properties.h"

CORVANE_REGISTER_VALUE(DrawingScale, "@DrS"_tag);
CORVANE_REGISTER(ArtboardProperties, "@AbP"_tag);

void DrawingScale::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Rato"_tag, m_ratio);
}

bool DrawingScale::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadType("Rato"_tag, m_ratio);
    return true;
}

void ArtboardProperties::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("UsMg"_tag, m_useMargins);
    // Margins are edge offsets but are written as a rectangle, edge by edge, so Load has to unpack
    // them the same way.
    out.SaveType("Mrgn"_tag, Kernel::RectT<double>{m_margins.left, m_margins.top, m_margins.right, m_margins.bottom});
    SaveObjectProperty(out, "MgFl"_tag, m_marginFill);
    out.SaveType("Gutr"_tag, m_columns.gutter);
    out.SaveType("Cols"_tag, m_columns.count);
    out.SaveTypes("GdsX"_tag, m_xGuides);
    out.SaveTypes("GdsY"_tag, m_yGuides);
    out.SaveType("UsSc"_tag, m_useDrawingScale);
    SaveObjectProperty(out, "Scal"_tag, m_drawingScale);
}

bool ArtboardProperties::Load(Kernel::InSerialiser const& in, Kernel::FileStore&, unsigned short)
{
    in.LoadType("UsMg"_tag, m_useMargins);
    // Assigned only when a rectangle was read. Otherwise the margins stay as they are, which is
    // NoMargins in a new object.
    if (Kernel::RectT<double> margins; in.LoadType("Mrgn"_tag, margins))
        m_margins = {margins.left, margins.top, margins.right, margins.bottom};
    LoadObjectProperty(in, "MgFl"_tag, m_marginFill);
    in.LoadType("Gutr"_tag, m_columns.gutter);
    in.LoadType("Cols"_tag, m_columns.count);
    in.LoadTypes("GdsX"_tag, m_xGuides);
    in.LoadTypes("GdsY"_tag, m_yGuides);
    in.LoadType("UsSc"_tag, m_useDrawingScale);
    LoadObjectProperty(in, "Scal"_tag, m_drawingScale);
    return true;
}
