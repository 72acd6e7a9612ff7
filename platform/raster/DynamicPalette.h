#pragma once

#include "platform/raster/DynamicPixel.h"

#include <optional>
#include <vector>

namespace Raster {

/// A list of colours, of which one may stand for all that is not opaque.
class CORVANE_API DynamicPalette
{
public:
    /// The samples of an RGBA16 pixel.
    using Colour = std::array<std::uint16_t, 4>;

    enum class Role
    {
        Ordinary,
        Transparent,
    };

    /// The distance between a channel's six web-safe levels.
    static constexpr int WebSafeStep = 51 * 257;

    void AddColour(DynamicPixel const& pixel, Role role = Role::Ordinary);
    /// All 216, opaque, with blue changing fastest.
    void AddWebSafeColours();

    std::size_t GetSize() const { return m_colours.size(); }
    Colour const& GetColour(std::size_t index) const { return m_colours[index]; }
    std::optional<std::size_t> GetTransparentIndex() const { return m_transparentIndex; }

    bool operator==(DynamicPalette const&) const = default;

private:
    std::vector<Colour> m_colours;
    std::optional<std::size_t> m_transparentIndex;
};

} // namespace Raster
