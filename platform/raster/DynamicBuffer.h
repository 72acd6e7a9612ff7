#pragma once

#include "platform/raster/DynamicBase.h"

#include <cstddef>
#include <span>
#include <vector>

namespace Raster {

/// Pixels in one block of memory: row after row without gaps, each pixel's samples side by side. New ones are zero.
class CORVANE_API DynamicBuffer : public DynamicBase
{
public:
    DynamicBuffer() = default;
    DynamicBuffer(int width, int height, Format format) { Create(width, height, format); }

    void Create(int width, int height, Format format)
    {
        SetLayout(width, height, format);
        m_bytes.assign(GetOffset(0, height), std::byte{});
    }

    /// For use outside the pipeline: these two keep a device's copy in step, as of the call.
    std::span<std::byte> GetBuffer()
    {
        SyncHostCache();
        InvalidateHardwareCache(GetBounds());
        return m_bytes;
    }

    std::span<std::byte const> GetBuffer() const
    {
        SyncHostCache();
        return m_bytes;
    }

    /// The host's pixel as it is, which may be behind a device's.
    std::byte* GetPixel(int x, int y) { return m_bytes.data() + GetOffset(x, y); }
    std::byte const* GetPixel(int x, int y) const { return m_bytes.data() + GetOffset(x, y); }

private:
    std::size_t GetOffset(int x, int y) const
    {
        return (static_cast<std::size_t>(y) * GetWidth() + x) * GetFormatInfo().PixelSize();
    }

    std::vector<std::byte> m_bytes;
};

} // namespace Raster
