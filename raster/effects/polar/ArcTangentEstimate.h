#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Raster {

/// How far EstimateAtan2 may lie from std::atan2. The polynomial alone is off by up to 7.8e-12; the rest covers the
/// rounding of the division and of the octant's offset, a few units in the last place of pi.
inline constexpr double ArcTangentError = 1.5e-11;

namespace Detail {

/// atan(t) / t as a polynomial in t squared, which meets it at the Chebyshev nodes of [0, tan(pi / 8)^2]. Fewer terms
/// than the Taylor series to the same error, and no branch.
inline constexpr std::array<double, 7> ArcTangentCoefficients{
    0.9999999999783987,  -0.33333332097609125, 0.19999883856532796,  -0.14281588772301146,
    0.11040489224664554, -0.08456192880893305, 0.047073481430378816,
};

inline constexpr double TanOfEighthPi = std::numbers::sqrt2 - 1;

} // namespace Detail

/// Within ArcTangentError of std::atan2, with nothing that keeps a loop from being vectorised.
inline double EstimateAtan2(double opposite, double adjacent)
{
    double const a = std::abs(opposite);
    double const b = std::abs(adjacent);
    double const shorter = std::min(a, b);
    double const longer = std::max(a, b);
    // Near the diagonal the tangent of the angle's distance from it is small instead. Choosing the terms rather than
    // the quotient keeps the compiler from working out both quotients and both polynomials, and a choice of a term or
    // 0 is a mask, which leaves the multipliers free.
    bool const nearDiagonal = shorter > Detail::TanOfEighthPi * longer;
    double const tangent = (shorter - (nearDiagonal ? longer : 0.0)) / (longer + (nearDiagonal ? shorter : 0.0));

    // By Estrin's scheme, whose products do not wait on each other as Horner's chain does. It rounds otherwise than
    // Horner's rule, far inside ArcTangentError, and the estimate only brackets the angle, so no sample moves.
    auto const& c = Detail::ArcTangentCoefficients;
    double const square = tangent * tangent;
    double const fourth = square * square;
    double const polynomial = ((c[0] + c[1] * square) + (c[2] + c[3] * square) * fourth) +
                              ((c[4] + c[5] * square) + c[6] * fourth) * (fourth * fourth);
    double const inOctant = (nearDiagonal ? std::numbers::pi / 4 : 0.0) + tangent * polynomial;
    double const inQuadrant = a < b ? inOctant : std::numbers::pi / 2 - inOctant;
    return std::copysign(adjacent < 0 ? std::numbers::pi - inQuadrant : inQuadrant, opposite);
}

} // namespace Raster
