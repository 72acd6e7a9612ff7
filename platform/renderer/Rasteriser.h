#pragma once

#include "platform/raster/PixelRect.h"
#include "platform/renderer/LineStyle.h"

#include <memory>

namespace Renderer {

/// Finds how much of each pixel of a small area an outline covers, from 0 to 255. Fill and Stroke return the rectangle
/// in which the rows then hold their result. Any numbers are safe; a path with one that is not finite covers nothing.
class Rasteriser
{
public:
    Rasteriser(int width, int height);
    ~Rasteriser();

    Raster::PixelRect Fill(Geometry::PolyCurveDbl const& outline, Geometry::Transform const& toPixels,
                           Geometry::WindingOrderMode winding);
    /// `scale` takes the line's weight to pixels. The line has one weight throughout, whatever its pressure profile.
    Raster::PixelRect Stroke(Geometry::PolyCurveDbl const& outline, Geometry::Transform const& toPixels,
                             Geometry::WindingOrderMode winding, LineStyleDescriptor const& line, double scale);

    std::uint8_t* GetRow(int y) { return m_coverage.data() + static_cast<std::size_t>(y) * m_stride; }

private:
    struct Canvas;

    /// Clears the area that the paths may touch, and returns it.
    Raster::PixelRect Begin(std::vector<Geometry::CurveDbl> const& paths, double reach);
    std::vector<Geometry::CurveDbl> SelectPaths(Geometry::PolyCurveDbl const& outline,
                                                Geometry::Transform const& toPixels, double reach) const;
    Raster::PixelRect GetArea(Kernel::RectT<double> const& box, double reach) const;

    Raster::PixelRect m_bounds;
    int m_stride;
    std::vector<std::uint8_t> m_coverage;
    std::unique_ptr<Canvas> m_canvas;
};

} // namespace Renderer
