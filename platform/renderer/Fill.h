#pragma once

#include "platform/kernel/Serialisable.h"

#include <optional>

namespace Raster {
class DynamicBitmap;
}

namespace Renderer {

/// sRGB with straight alpha, each from 0 to 1.
struct CORVANE_API Colour
{
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;

    bool operator==(Colour const&) const = default;

    static Kernel::ClassUID GetClassUID() { return "Colr"_tag; }
    void Save(Kernel::OutSerialiser& out) const;
    bool Load(Kernel::InSerialiser const& in);
};

/// How an area or a line is painted: with one colour, with an image or not at all. Immutable.
class CORVANE_API FillDescriptor : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(FillDescriptor)

    /// Below this opacity commands treat a fill as absent.
    static constexpr double VisibleOpacity = 0.01;

    FillDescriptor() = default;
    explicit FillDescriptor(Colour colour) : m_colour(colour) {}
    /// Each pixel is one unit of the base space of the object that is painted. The fill keeps a clone.
    explicit FillDescriptor(Raster::DynamicBitmap const& image);

    std::optional<Colour> const& GetColour() const { return m_colour; }
    Kernel::Counted<Raster::DynamicBitmap const> const& GetImage() const { return m_image; }
    bool IsFillNone() const { return !m_colour && !m_image; }
    bool IsFillVisible(double threshold = VisibleOpacity) const
    {
        return m_image || (m_colour && m_colour->alpha >= threshold);
    }

    /// Whether the fill follows the scaling of its object or keeps its size.
    bool GetScaleWithObject() const { return m_scaleWithObject; }
    Kernel::Counted<FillDescriptor> CloneWithNewScaleWithObject(bool scaleWithObject) const;

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    std::optional<Colour> m_colour;
    Kernel::Counted<Raster::DynamicBitmap const> m_image;
    bool m_scaleWithObject = true;
};

} // namespace Renderer
