#pragma once

#include "platform/raster/RasterFilterPlugin.h"

#include <cstring>
#include <functional>
#include <optional>

namespace Testing {

/// Moves the picture one pixel right and down, so it needs a margin. Tests bend it through its members.
class ShiftPlugin : public Raster::RasterFilterPlugin
{
public:
    bool parallel = false;
    bool accepts = true;
    std::optional<Raster::PixelRect> measured;
    /// Called for each piece; false fails it.
    std::function<bool(Raster::PixelRect const&)> onTile = [](Raster::PixelRect const&) { return true; };

    Kernel::String GetDisplayName() const override { return "Shift"; }
    bool SupportsParallelTiles() const override { return parallel; }

protected:
    bool CanFilter(Image const&) const override { return accepts; }

    Raster::PixelRect MeasureRequiredInput(Image const&, Raster::PixelRect const& out) const override
    {
        return measured.value_or(Raster::PixelRect{out.left - 1, out.top - 1, out.right + 1, out.bottom + 1});
    }

    bool FilterOutput(Image const& image, Raster::PixelRect const& in, Raster::PixelRect const& out, void const* from,
                      void* to) const override
    {
        int const size = GetFormatInfo(image.format).PixelSize();
        for (int y = 0; y < out.Height(); ++y) {
            std::memcpy(static_cast<std::byte*>(to) + y * out.Width() * size,
                        static_cast<std::byte const*>(from) + y * in.Width() * size, out.Width() * size);
        }
        return onTile(out);
    }
};

} // namespace Testing
