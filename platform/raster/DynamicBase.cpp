#include "platform/raster/DynamicBase.h"

#include <string>

namespace Raster {

bool DynamicBase::HasLayoutOf(DynamicBase const& other) const
{
    return GetBounds() == other.GetBounds() && GetFormat() == other.GetFormat();
}

void DynamicBase::RequireFormat(Format format) const
{
    if (format != GetFormat()) {
        throw FormatException("Expected " + std::string(Raster::GetFormatInfo(format).name) + " pixels, not " +
                              std::string(m_format->name));
    }
}

void DynamicBase::SyncHostCache(PixelRect const* rect, bool const* abort) const
{
    if (m_hardware)
        m_hardware->SyncHost(rect ? *rect : GetBounds(), abort);
}

void DynamicBase::InvalidateHardwareCache(PixelRect const& rect) const
{
    if (m_hardware)
        m_hardware->Invalidate(rect);
}

void DynamicBase::SetLayout(int width, int height, Format format)
{
    if (!IsValidSize(width, height))
        throw FormatException("Width and height must lie between 0 and " + std::to_string(MaxDimension));
    m_format = &Raster::GetFormatInfo(format);
    m_width = width;
    m_height = height;
    m_hardware.reset();
}

} // namespace Raster
