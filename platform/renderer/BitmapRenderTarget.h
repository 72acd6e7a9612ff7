#pragma once

#include "platform/raster/BitmapConversion.h"
#include "platform/raster/DynamicBuffer.h"
#include "platform/raster/ResamplerType.h"
#include "platform/renderer/Rasteriser.h"
#include "platform/renderer/RenderTarget.h"

namespace Renderer {

/// Draws into the host's copy of a buffer, at the buffer's own depth and with straight alpha. It is meant for one block
/// of a picture, and belongs to one thread.
class CORVANE_API BitmapRenderTarget : public RenderTarget
{
public:
    struct Settings
    {
        /// Of the buffer, and of the bitmaps that are drawn.
        Raster::ICCManager::ICCProfileSet profiles;
        Raster::ResamplerType upResampler = Raster::ResamplerType::Bilinear;
        Raster::ResamplerType downResampler = Raster::ResamplerType::Bilinear;
    };

    /// `logToDev` takes the logical space, in which the pushed transforms end, to the buffer's pixels.
    BitmapRenderTarget(Raster::DynamicBuffer& buffer, Geometry::Transform const& logToDev, Settings settings);
    ~BitmapRenderTarget() override;

    /// False when nothing inside this box of the logical space can reach the buffer.
    bool Touches(Kernel::RectT<double> const& box) const;

    void DrawPolyCurve(Kernel::Counted<Geometry::PolyCurveDbl const> const& outline, Geometry::WindingOrderMode winding,
                       Paint const& paint) override;
    /// Each pixel is one unit. A bitmap without colour is black.
    void DrawBitmap(Raster::DynamicBitmap const& bitmap);

    /// Until the matching PopClip, only the area that `draw` covers is painted. Its outlines count in full, whatever
    /// their paint, and its bitmaps by their alpha.
    void PushClip(std::function<void()> const& draw);
    void PopClip() { m_clips.pop_back(); }

private:
    Geometry::Transform GetDeviceTransform() const { return m_logToDev * GetTransform(); }
    bool IsDrawingClip() const { return m_surface != &m_buffer; }

    /// These paint what the rasteriser has just found in the area.
    void PaintFill(Raster::PixelRect const& area, FillDescriptor const& fill);
    void PaintColour(Raster::PixelRect const& area, Colour const& colour);
    void PaintBitmap(Raster::PixelRect const& area, Raster::DynamicBitmap const& bitmap);
    /// Calls paint(x, y, count, coverage) for the stretches of the area that are covered and not clipped away.
    template <class PaintSpan>
    void ForEachSpan(Raster::PixelRect const& area, PaintSpan paint);

    /// Converts pixels to the format of the surface, side by side. They are valid until the next call.
    std::byte const* Convert(Raster::Format format, Raster::ICCProfile const& profile,
                             Raster::ConstPixelSpan const& pixels, int count);

    struct Workspace;

    Raster::DynamicBuffer& m_buffer;
    Geometry::Transform m_logToDev;
    Settings m_settings;
    Rasteriser m_rasteriser;
    Raster::DynamicBuffer* m_surface = &m_buffer; ///< Or the clip that is being drawn.
    std::vector<Raster::DynamicBuffer> m_clips;   ///< Each lies within the one before it.
    std::unique_ptr<Workspace> m_workspace;
};

} // namespace Renderer
