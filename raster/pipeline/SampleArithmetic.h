#pragma once

#include "platform/raster/Format.h"

namespace Raster {

enum class Rounding
{
    HalfUp,
    HalfToEven,
    None,
};

/// The way from a format's samples to premultiplied floats and back, for whatever mixes pixels. Every step is in
/// single precision and in a fixed order: stored pictures depend on the last bit.
template <class SampleType, Rounding rounding>
struct SampleArithmetic
{
    using Sample = SampleType;

    static constexpr bool IsFloat = std::is_floating_point_v<Sample>;
    static constexpr float Full = FullValue<Sample>;
    /// At or below this alpha, colour is not divided out again.
    static constexpr float NegligibleAlpha = 1e-20f;

    static float Premultiply(float colour, float alpha) { return alpha == Full ? colour : alpha * colour * (1 / Full); }

    static float Unpremultiply(float colour, float alpha, float inverseAlpha)
    {
        float const straight = colour * Full * inverseAlpha;
        float const limited = IsFloat || straight < Full ? straight : Full;
        bool const divides = (alpha != Full) & (alpha > NegligibleAlpha); // No branch, so that it vectorises.
        return divides ? limited : colour;
    }

    /// Mixed integers stay within a rounding error of their range, so the casts are safe.
    static Sample Store(float value)
    {
        constexpr float wholeNumbersOnly = 1 << 23; // From here up, floats have no fraction.
        if constexpr (rounding == Rounding::HalfToEven)
            return static_cast<Sample>(static_cast<int>(value + wholeNumbersOnly - wholeNumbersOnly));
        else if constexpr (rounding == Rounding::HalfUp)
            return static_cast<Sample>(static_cast<int>(value + 0.5f));
        else
            return value;
    }
};

/// Calls `visit` with the format's SampleArithmetic.
template <class Visitor>
decltype(auto) VisitSampleArithmetic(FormatInfo const& format, Visitor&& visit)
{
    if (format.format == Format::RGBA8) // The one format that rounds this way.
        return visit(SampleArithmetic<std::uint8_t, Rounding::HalfToEven>());
    if (format.maskFormat == Format::A8)
        return visit(SampleArithmetic<std::uint8_t, Rounding::HalfUp>());
    if (format.maskFormat == Format::A16)
        return visit(SampleArithmetic<std::uint16_t, Rounding::HalfUp>());
    return visit(SampleArithmetic<float, Rounding::None>());
}

} // namespace Raster
