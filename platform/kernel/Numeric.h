#pragma once

#include <limits>

namespace Kernel {

/// What a number without an integer value becomes. As a position it lies outside every bitmap.
inline constexpr int NotAnInt = std::numeric_limits<int>::min();

/// Rounds toward zero; NaN and values beyond int give NotAnInt, where a plain cast is undefined.
inline int TruncateToInt(double value)
{
    constexpr double limit = -static_cast<double>(NotAnInt);
    return value > -limit && value < limit ? static_cast<int>(value) : NotAnInt;
}

/// The same for a float, which converts to double exactly; in single precision it vectorises twice as wide.
inline int TruncateToInt(float value)
{
    constexpr float limit = -static_cast<float>(NotAnInt);
    return value > -limit && value < limit ? static_cast<int>(value) : NotAnInt;
}

/// Rounds down; NaN and values beyond int give NotAnInt.
inline int FloorToInt(double value)
{
    int const whole = TruncateToInt(value);
    return whole != NotAnInt && whole > value ? whole - 1 : whole;
}

} // namespace Kernel
