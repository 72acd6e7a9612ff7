/*
 * Keeps an image's pixels on the host and in one device's buffer in step, copying just the
 * rectangles that are out of date. Two regions record what is stale on either side: the Invalidate
 * calls add a rectangle to one and take it from the other, and the Sync calls copy bands and clear
 * them. Each band passes through a staging block that converts between the two pixel layouts. One
 * lock is held throughout a copy, so callers may wait for another's transfer.
 */
#include "platform/raster/HardwareCache.h"

#include "platform/kernel/Abortable.h"
#include "platform/raster/DevicePixels.h"
#include "platform/raster/DynamicBuffer.h"
#include "platform/raster/PixelAccessor.h"

namespace Raster {
namespace {

/// The stale part of a rectangle, in bands that keep the staging memory small.
std::vector<PixelRect> GetStaleBands(PixelRegion const& stale, PixelRect const& rect)
{
    // The result is separate from the region, so callers can remove each band from the region
    // while they loop.
    std::vector<PixelRect> bands;
    for (PixelRect const& part : stale.GetPartsIn(rect)) {
        auto const ofPart = CutOnGrid(part, DynamicBase::MaxDimension, TileHeight);
        bands.insert(bands.end(), ofPart.begin(), ofPart.end());
    }
    return bands;
}

/// A band of an image in the device's layout, on its way to or from the device.
class Staging
{
public:
    // The offset of the row below the last gives the size: 10 by 4 pixels of 4 bytes take 4 * 10 *
    // 4 = 160 bytes. GetOffset reads the format and the rectangle, so those members must stay
    // declared before the bytes.
    Staging(FormatInfo const& format, PixelRect const& rect)
        : m_format(format), m_rect(rect), m_bytes(GetOffset(rect.left, rect.bottom))
    {}

    std::byte* GetBytes() { return m_bytes.data(); }

    void ReadFrom(DynamicBuffer const& buffer)
    {
        for (int y = m_rect.top; y < m_rect.bottom; ++y)
            ToDevicePixels(m_format, buffer.GetPixel(m_rect.left, y), At(m_rect.left, y), m_rect.Width());
    }

    void WriteTo(DynamicBuffer& buffer)
    {
        for (int y = m_rect.top; y < m_rect.bottom; ++y)
            FromDevicePixels(m_format, At(m_rect.left, y), buffer.GetPixel(m_rect.left, y), m_rect.Width());
    }

    void ReadFrom(DynamicBitmap const& bitmap)
    {
        ForEachTileRow(bitmap, m_rect, [&](ConstPixelSpan const& span, int x, int y, int count) {
            InterleavedRow row;
            Interleave(m_format, span, row.data(), count);
            ToDevicePixels(m_format, row.data(), At(x, y), count);
        });
    }

    void WriteTo(DynamicBitmap& bitmap)
    {
        ForEachTileRow(bitmap, m_rect, [&](PixelSpan const& span, int x, int y, int count) {
            InterleavedRow row;
            FromDevicePixels(m_format, At(x, y), row.data(), count);
            Deinterleave(m_format, row.data(), span, count);
        });
    }

private:
    using InterleavedRow = std::array<std::byte, MaxChannels * TileRowBytes>;

    std::size_t GetOffset(int x, int y) const
    {
        // Coordinates are the image's, not the band's: in a band 32 wide that starts at (64, 128),
        // pixel (70, 130) has index 2 * 32 + 6 = 70.
        auto const index = static_cast<std::size_t>(y - m_rect.top) * m_rect.Width() + (x - m_rect.left);
        return index * GetDevicePixelSize(m_format);
    }

    std::byte* At(int x, int y) { return m_bytes.data() + GetOffset(x, y); }

    FormatInfo const& m_format;
    PixelRect m_rect;
    std::vector<std::byte> m_bytes;
};

bool Upload(DynamicBase const& image, PixelRect const& band, HardwareBuffer& buffer)
{
    Staging staging(image.GetFormatInfo(), band);
    if (auto const* const bitmap = dynamic_cast<DynamicBitmap const*>(&image))
        staging.ReadFrom(*bitmap);
    else
        staging.ReadFrom(dynamic_cast<DynamicBuffer const&>(image));
    return buffer.Write(band, staging.GetBytes());
}

void Download(HardwareBuffer& buffer, PixelRect const& band, DynamicBase& image)
{
    Staging staging(image.GetFormatInfo(), band);
    if (!buffer.Read(band, staging.GetBytes()))
        throw Kernel::Exception("Pixels cannot be read back from the device");
    if (auto* const bitmap = dynamic_cast<DynamicBitmap*>(&image))
        staging.WriteTo(*bitmap);
    else
        staging.WriteTo(dynamic_cast<DynamicBuffer&>(image));
}

} // namespace

std::shared_ptr<HardwareDevice> HardwareCache::GetDevice()
{
    std::lock_guard const lock(m_lock);
    return m_device;
}

std::shared_ptr<HardwareBuffer> HardwareCache::GetBuffer(HardwareDevice const& device)
{
    std::lock_guard const lock(m_lock);
    return m_device.get() == &device ? m_buffer : nullptr;
}

bool HardwareCache::SyncHardware(DynamicBase const& image, std::shared_ptr<HardwareDevice> const& device,
                                 PixelRect const& rect, bool const* abort)
{
    std::lock_guard const lock(m_lock);
    if (device != m_device && !MoveTo(image, device))
        return false;
    for (PixelRect const& band : GetStaleBands(m_staleOnDevice, rect)) {
        if (Kernel::IsAborted(abort) || !Upload(image, band, *m_buffer))
            return false;
        // Cleared band by band, so that after an abort or a failure the next call copies just the
        // rest.
        m_staleOnDevice.Remove(band);
    }
    return true;
}

void HardwareCache::SyncHost(DynamicBase const& image, PixelRect const& rect, bool const* abort)
{
    std::lock_guard const lock(m_lock);
    DownloadStale(image, rect, abort);
}

void HardwareCache::InvalidateHardware(PixelRect const& rect)
{
    std::lock_guard const lock(m_lock);
    if (!m_buffer)
        return;
    m_staleOnDevice.Add(rect);
    // Device results here that were not yet downloaded are given up; otherwise a later SyncHost
    // would overwrite the host's newer pixels with them.
    m_staleOnHost.Remove(rect);
}

void HardwareCache::InvalidateHost(PixelRect const& rect)
{
    std::lock_guard const lock(m_lock);
    if (!m_buffer)
        return;
    m_staleOnHost.Add(rect);
    m_staleOnDevice.Remove(rect);
}

bool HardwareCache::MoveTo(DynamicBase const& image, std::shared_ptr<HardwareDevice> const& device)
{
    // Made before anything changes, so that a failure leaves the old device, buffer and regions as
    // they were.
    auto buffer = device->CreateBuffer(image.GetWidth(), image.GetHeight(), GetDevicePixelSize(image.GetFormatInfo()));
    if (!buffer)
        return false;
    // Pixels that are current only on the old device must reach the host before its buffer is
    // replaced, so no abort flag is passed. On the first move the region is empty, and the null
    // buffer is not touched.
    DownloadStale(image, image.GetBounds(), nullptr);
    m_staleOnDevice.Add(image.GetBounds());
    m_device = device;
    m_buffer = std::move(buffer);
    return true;
}

void HardwareCache::DownloadStale(DynamicBase const& image, PixelRect const& rect, bool const* abort)
{
    for (PixelRect const& band : GetStaleBands(m_staleOnHost, rect)) {
        if (Kernel::IsAborted(abort))
            return;
        // Only an image that a kernel was allowed to write is stale here.
        Download(*m_buffer, band, const_cast<DynamicBase&>(image));
        m_staleOnHost.Remove(band);
    }
}

} // namespace Raster
