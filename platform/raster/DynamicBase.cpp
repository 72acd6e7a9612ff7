/*
 * Keeps the size and format of an image and forwards the traffic between host and device to its
 * HardwareCache. That cache exists only after SetLayout; before it, syncing to the host and
 * invalidating do nothing, and requests for a device copy yield null or false.
 */
#include "platform/raster/DynamicBase.h"

#include <string>

namespace Raster {

bool DynamicBase::HasLayoutOf(DynamicBase const& other) const
{
    return GetBounds() == other.GetBounds() && GetFormat() == other.GetFormat();
}

void DynamicBase::RequireFormat(Format format) const
{
    // The qualified call reaches the free function, which the member of the same name would hide.
    if (format != GetFormat()) {
        throw FormatException("Expected " + std::string(Raster::GetFormatInfo(format).name) + " pixels, not " +
                              std::string(m_format->name));
    }
}

void DynamicBase::SyncHostCache(PixelRect const* rect, bool const* abort) const
{
    if (m_hardware)
        m_hardware->SyncHost(*this, rect ? *rect : GetBounds(), abort);
}

void DynamicBase::InvalidateHardwareCache(PixelRect const& rect) const
{
    if (m_hardware)
        m_hardware->InvalidateHardware(Intersection(rect, GetBounds()));
}

std::shared_ptr<HardwareDevice> DynamicBase::GetHardwareDevice() const
{
    return m_hardware ? m_hardware->GetDevice() : nullptr;
}

bool DynamicBase::SyncHardwareCache(std::shared_ptr<HardwareDevice> const& device, PixelRect const* rect,
                                    bool const* abort) const
{
    return m_hardware && m_hardware->SyncHardware(*this, device, rect ? *rect : GetBounds(), abort);
}

BoundBuffer DynamicBase::RetainHardwareBuffer(HardwareDevice const& device, int writeQueue, RetentionSlot& slot) const
{
    // A queue of -1, or 0 on a device without write queues, yields no buffer. The size is filled
    // in even then, so a caller has to test the buffer.
    bool const known = writeQueue >= 0 && writeQueue < device.GetWriteQueueCount();
    BoundBuffer bound{known && m_hardware ? m_hardware->GetBuffer(device) : nullptr, m_width, m_height};
    slot = bound.buffer;
    return bound;
}

void DynamicBase::InvalidateHostCache(PixelRect const& rect)
{
    if (m_hardware)
        m_hardware->InvalidateHost(rect);
}

std::string DynamicBase::DescribePixelLimit(std::int64_t width, std::int64_t height)
{
    // The product needs 64 bits: 65536 x 65536 is 4294967296, beyond a 32-bit int.
    return std::to_string(width) + " x " + std::to_string(height) + " = " + std::to_string(width * height) +
           " pixels, more than the limit of " + std::to_string(MaxImagePixels) + " (MaxImagePixels)";
}

void DynamicBase::SetLayout(int width, int height, Format format)
{
    // An invalid size or unknown format throws before any member changes. Zero is a valid width or
    // height.
    if (!IsValidSize(width, height))
        throw FormatException("Width and height must lie between 0 and " + std::to_string(MaxDimension));
    m_format = &Raster::GetFormatInfo(format);
    m_width = width;
    m_height = height;
    // Replaces any earlier cache, so a device copy made for the old layout is not used for the new
    // one.
    m_hardware = std::make_unique<HardwareCache>();
}

} // namespace Raster
