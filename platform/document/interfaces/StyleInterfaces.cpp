/*
 * Writes and reads a node's area fill, line and pen fill, each as an object under its own tag. The
 * loaders hand the members over directly and, unlike the setters, make no Rollback or
 * LineStyleChanged call of their own.
 */
#include "platform/document/interfaces/StyleInterfaces.h"

#include "platform/kernel/Properties.h"

void BrushFillInterface::SaveBrushFill(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "@Fil"_tag, m_fill, Kernel::HeldBy::Saver);
}

void BrushFillInterface::LoadBrushFill(Kernel::InSerialiser const& in)
{
    LoadObjectProperty(in, "@Fil"_tag, m_fill);
}

bool LineStyleInterface::IsLineStyleVisible() const
{
    // Without a line nothing shows, whatever the pen fill. The pen fill may be null here and is
    // left for the line to judge.
    return m_line && m_line->IsLineStyleVisible(m_penFill);
}

void LineStyleInterface::SaveLineStyle(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "@Lin"_tag, m_line, Kernel::HeldBy::Saver);
    SaveObjectProperty(out, "@Pen"_tag, m_penFill, Kernel::HeldBy::Saver);
}

void LineStyleInterface::LoadLineStyle(Kernel::InSerialiser const& in)
{
    LoadObjectProperty(in, "@Lin"_tag, m_line);
    LoadObjectProperty(in, "@Pen"_tag, m_penFill);
}
