/*
 * Writes the document's pixel state under tags, leaving out default profiles and an empty
 * selection, and checks on loading that the format and selection can be used.
 */
#include "platform/document/rendering/RasterState.h"

#include "platform/kernel/Properties.h"

void RasterState::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Frmt"_tag, static_cast<int>(format));
    if (profiles != Raster::ICCManager::ICCProfileSet())
        SaveClassProperty(out, "Prof"_tag, profiles);
    out.SaveType("Chan"_tag, channelMask);
    if (!selection->IsSelectNone())
        SaveObjectProperty(out, "Sele"_tag, selection);
}

bool RasterState::Load(Kernel::InSerialiser const& in)
{
    if (int stored = 0; in.LoadType("Frmt"_tag, stored))
        format = Raster::Format{stored};
    LoadClassProperty(in, "Prof"_tag, profiles);
    in.LoadType("Chan"_tag, channelMask);
    LoadObjectProperty(in, "Sele"_tag, selection);
    // Refuses a null selection, which Save would dereference, and a stored number that is no known
    // format.
    return selection && Raster::FindFormat(format);
}
