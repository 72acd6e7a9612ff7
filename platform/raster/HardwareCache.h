#pragma once

#include "platform/raster/HardwareDevice.h"
#include "platform/raster/PixelRegion.h"

namespace Raster {

class DynamicBase;

/// A device's copy of one bitmap or buffer, made when a kernel first needs it. Either side may be ahead of the other,
/// rectangle by rectangle, but no pixel is stale on both. The members are explained at DynamicBase.
class HardwareCache
{
public:
    std::shared_ptr<HardwareDevice> GetDevice();
    std::shared_ptr<HardwareBuffer> GetBuffer(HardwareDevice const& device);

    bool SyncHardware(DynamicBase const& image, std::shared_ptr<HardwareDevice> const& device, PixelRect const& rect,
                      bool const* abort);
    void SyncHost(DynamicBase const& image, PixelRect const& rect, bool const* abort);
    void InvalidateHardware(PixelRect const& rect);
    void InvalidateHost(PixelRect const& rect);

private:
    bool MoveTo(DynamicBase const& image, std::shared_ptr<HardwareDevice> const& device);
    void DownloadStale(DynamicBase const& image, PixelRect const& rect, bool const* abort);

    Kernel::CriticalSection m_lock; ///< Readers of an image sync it too, and there may be several.
    std::shared_ptr<HardwareDevice> m_device;
    std::shared_ptr<HardwareBuffer> m_buffer;
    PixelRegion m_staleOnDevice;
    PixelRegion m_staleOnHost;
};

} // namespace Raster
