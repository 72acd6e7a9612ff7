#include "platform/document/settings/DocumentSettings.h"

#include "platform/kernel/Properties.h"

#include <cmath>

void ViewPointData::Save(Kernel::OutSerialiser& out) const
{
    out.SaveType("Name"_tag, name);
    out.SaveType("Cntr"_tag, centre);
    out.SaveType("Zoom"_tag, zoom);
}

bool ViewPointData::Load(Kernel::InSerialiser const& in)
{
    in.LoadType("Name"_tag, name);
    in.LoadType("Cntr"_tag, centre);
    in.LoadType("Zoom"_tag, zoom);
    // View points are found by comparison, and one with a NaN equals none.
    return !std::isnan(centre.x) && !std::isnan(centre.y) && !std::isnan(zoom);
}

void DocumentSettings::SaveSettings(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "GdFl"_tag, m_guidesFill);
    SaveClassArrayProperty(out, "VwPs"_tag, m_viewPoints);
    out.SaveType("Rflw"_tag, m_reflowPages);
    out.SaveType("SOFl"_tag, m_scaleOverride.flags);
    out.SaveType("SOEn"_tag, m_scaleOverride.enabled);
    out.SaveType("Rsln"_tag, m_resolution);
}

void DocumentSettings::LoadSettings(Kernel::InSerialiser const& in)
{
    LoadObjectProperty(in, "GdFl"_tag, m_guidesFill);
    LoadClassArrayProperty(in, "VwPs"_tag, m_viewPoints);
    in.LoadType("Rflw"_tag, m_reflowPages);
    in.LoadType("SOFl"_tag, m_scaleOverride.flags);
    in.LoadType("SOEn"_tag, m_scaleOverride.enabled);
    in.LoadType("Rsln"_tag, m_resolution);
}
