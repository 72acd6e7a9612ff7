/*
 * Splits a mask span into runs of equal coverage, and widens rectangles to the groups in which the
 * mask is judged. FindCoverageRun joins steps from JudgeStep, each a whole aligned group or a
 * single pixel, until the coverage changes. The widening uses the same GroupLength, so its result
 * cuts through a group only at the bounds.
 */
#include "raster/pipeline/Coverage.h"

namespace Raster {
namespace {

constexpr int GroupLength = 32;

template <class Sample>
Coverage JudgePixel(Sample value)
{
    return value == 0 ? Coverage::None : value == FullValue<Sample> ? Coverage::Full : Coverage::Partial;
}

/// Single float values have a tolerance that groups lack.
Coverage JudgePixel(float value)
{
    constexpr float nearlyNone = 1e-20f;
    constexpr float nearlyFull = 0.999999f;
    constexpr float barelyMore = 1.000001f;
    if (value > -nearlyNone && value < nearlyNone)
        return Coverage::None;
    return value > nearlyFull && value < barelyMore ? Coverage::Full : Coverage::Partial;
}

template <class Sample>
Coverage JudgeGroup(Sample const* values)
{
    Sample const first = values[0];
    // Whatever the other values are, such a group is either mixed or evenly partial.
    if (first != 0 && first != FullValue<Sample>)
        return Coverage::Partial;
    std::uint8_t differing = 0;
    for (int i = 0; i < GroupLength; ++i)
        differing |= values[i] != first;
    // Here first is exactly zero or full, so a float of 0.9999995 makes a group Partial though it
    // counts as Full alone.
    return differing ? Coverage::Partial : JudgePixel(first);
}

template <class Sample>
CoverageRun JudgeStep(Sample const* values, int x, int count)
{
    // With x = 30 and count = 70, two single pixels come first, then the groups at 32 and 64, then
    // four single pixels.
    if (x % GroupLength == 0 && count >= GroupLength)
        return {JudgeGroup(values), GroupLength};
    return {JudgePixel(*values), 1};
}

} // namespace

// Needs a count of at least 1, because the first step reads a value before any check.
CoverageRun FindCoverageRun(FormatInfo const& format, ConstPixelSpan const& mask, int x, int count)
{
    return VisitSampleType(format, [&]<class Sample>(Sample) {
        Sample const* const values = mask.Get<Sample>(0);
        CoverageRun run = JudgeStep(values, x, count);
        while (run.length < count) {
            auto const step = JudgeStep(values + run.length, x + run.length, count - run.length);
            if (step.coverage != run.coverage)
                break;
            run.length += step.length;
        }
        return run;
    });
}

PixelRect WidenToCoverageGroups(PixelRect const& rect, PixelRect const& bounds)
{
    // Rounds down for negative columns too, where % gives a negative remainder: -5 goes to -32.
    auto const below = [](int x) { return x - ((x % GroupLength) + GroupLength) % GroupLength; };
    // Widened within the bounds first, so that rounding up cannot overflow.
    auto const inside = Intersection(rect, bounds);
    if (inside.IsEmpty())
        return inside;
    // The right edge is exclusive, hence the - 1: 64 stays 64, while 65 becomes 96.
    return Intersection({below(inside.left), inside.top, below(inside.right - 1) + GroupLength, inside.bottom}, bounds);
}

} // namespace Raster
