#pragma once

#include "platform/raster/Format.h"
#include "platform/raster/HardwareCache.h"

#include <memory>
#include <string>

namespace Raster {

/// What tiled bitmaps and interleaved buffers have in common: a size, a format and perhaps a copy on a device.
class CORVANE_API DynamicBase
{
public:
    static constexpr int MaxDimension = 65536;
    /// The most pixels that a picture read from a file, or a spread that is drawn into one bitmap, may have: 16384 by
    /// 8192, 1 GiB at 16-bit RGBA. A small file can claim far more, and the claim would be allocated before a pixel
    /// is read.
    static constexpr std::int64_t MaxImagePixels = std::int64_t{1} << 27;

    static constexpr bool IsWithinPixelLimit(std::int64_t width, std::int64_t height)
    {
        return width >= 0 && height >= 0 && (width == 0 || height <= MaxImagePixels / width);
    }
    /// Says what is too large, for errors that name the limit.
    static std::string DescribePixelLimit(std::int64_t width, std::int64_t height);

    static constexpr bool IsValidSize(int width, int height)
    {
        return width >= 0 && width <= MaxDimension && height >= 0 && height <= MaxDimension;
    }

    virtual ~DynamicBase() = default;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    PixelRect GetBounds() const { return {0, 0, m_width, m_height}; }
    bool Contains(int x, int y) const { return x >= 0 && x < m_width && y >= 0 && y < m_height; }

    Format GetFormat() const { return m_format->format; }
    FormatInfo const& GetFormatInfo() const { return *m_format; }
    bool HasLayoutOf(DynamicBase const& other) const;

    /// Throws FormatException for any other.
    void RequireFormat(Format format) const;

    /// Call before using pixels on the host; without a rectangle, for all of them. Throws when the device fails.
    void SyncHostCache(PixelRect const* rect = nullptr, bool const* abort = nullptr) const;
    /// Call after writing pixels on the host.
    void InvalidateHardwareCache(PixelRect const& rect) const;

    /// The device that holds a copy, or null.
    std::shared_ptr<HardwareDevice> GetHardwareDevice() const;
    /// Call before a kernel uses pixels. False when the device has no room, or the upload fails or is aborted.
    bool SyncHardwareCache(std::shared_ptr<HardwareDevice> const& device, PixelRect const* rect,
                           bool const* abort) const;
    /// The queue that a kernel writing this image, and its transfers, go on.
    int GetHardwareWriteQueue() const { return 0; }
    /// The whole copy, or no buffer if the device has none or has no such queue. The slot keeps the buffer alive.
    BoundBuffer RetainHardwareBuffer(HardwareDevice const& device, int writeQueue, RetentionSlot& slot) const;
    /// Call after a kernel has written pixels.
    void InvalidateHostCache(PixelRect const& rect);

protected:
    DynamicBase() = default;
    DynamicBase(DynamicBase&&) = default;
    DynamicBase& operator=(DynamicBase&&) = default;

    /// Throws FormatException for an unknown format or an invalid size.
    void SetLayout(int width, int height, Format format);

private:
    int m_width = 0;
    int m_height = 0;
    FormatInfo const* m_format = &Formats.front();
    std::unique_ptr<HardwareCache> m_hardware; ///< Null until there is a layout.
};

} // namespace Raster
