#pragma once

#include "platform/raster/PixelAccessor.h"
#include "platform/raster/ResamplerType.h"

namespace Renderer {

/// Reads a bitmap as it looks under a transform, in the bitmap's own format. Its edges go on for ever, so that the
/// outline that it fills decides where it ends.
class BitmapSampler
{
public:
    /// Throws for pixels that cannot be loaded.
    BitmapSampler(Raster::DynamicBitmap const& bitmap, Geometry::Transform const& bitmapToDevice,
                  Raster::ResamplerType up, Raster::ResamplerType down);

    /// At most MaxSpanLength device pixels, from (x, y) to the right. They are valid until the next call.
    Raster::ConstPixelSpan Read(int x, int y, int count);

private:
    /// Colour weighted by alpha, and alpha.
    using Sum = std::array<float, Raster::MaxChannels>;

    /// False unless the pixels are the bitmap's own, one for one.
    bool CopyAligned(int x, int y, int count);
    template <class Sample>
    void Resample(int x, int y, int index);
    template <class Sample>
    void AddBilinear(Kernel::PointT<double> position, Sum& sum);

    Raster::DynamicBitmap const& m_bitmap;
    Raster::FormatInfo const& m_format;
    Raster::ConstPixelAccessor m_reader;
    Geometry::Transform m_toBitmap;
    Kernel::SizeT<int> m_taps; ///< Into how many parts a device pixel is cut, so that it misses none of the bitmap's.
    Raster::ResamplerType m_type;
    Raster::SpanStorage m_pixels;
};

} // namespace Renderer
