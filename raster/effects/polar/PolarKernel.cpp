/*
 * Pairs the text of each polar stage with the numbers it reads. The text finds them by index in
 * transform_params, so the order of a list in GetKernelStage and the indexes in its text must
 * change together.
 */
#include "raster/effects/polar/PolarKernel.h"

#include "raster/pipeline/gpu/KernelText.h"

namespace Raster {
namespace {

constexpr int Indent = 12;

constexpr KernelText PolarToRectangularText{
    TransformHeader,
    {
        "float radius = (location.y - transform_params[5]) / transform_params[3];",
        "float angle = -3.14159f + ((location.x - transform_params[4]) * 2.0 * 3.14159f) / transform_params[2];",
        "float x = transform_params[0] + (radius * sin(angle) * 0.5f * transform_params[2]);",
        "float y = transform_params[1] + (radius * cos(angle) * 0.5f * transform_params[3]);",
        "return float2_literal(x,y);",
    },
    Indent};

// The way back: with the same numbers and reciprocals of 1/400 and 1/300, (400, 450) gives dx = 0
// and dy = 0.5, hence radius 0.5 and angle pi, and returns to (400, 300). Adding pi moves the
// range of atan2 to start at 0, so that x runs from 0 to the width before the origin is added.
constexpr KernelText RectangularToPolarText{TransformHeader,
                                            {
                                                "float dx = (location.x - transform_params[0]) * transform_params[4];",
                                                "float dy = (location.y - transform_params[1]) * transform_params[5];",
                                                "",
                                                "float radius = sqrt( dx*dx + dy*dy );",
                                                "float angle = atan2( dx, dy ) + 3.14159f;",
                                                "",
                                                "float x = (angle * transform_params[2]) / (2.0 * 3.14159f);",
                                                "float y = radius * transform_params[3];",
                                                "",
                                                "x += transform_params[6];",
                                                "y += transform_params[7];",
                                                "",
                                                "return float2_literal(x,y);",
                                            },
                                            Indent};

} // namespace

ChainedTransform GetKernelStage(PolarToRectangularTransform const& stage)
{
    return {PolarToRectangularText,
            {stage.centre.x, stage.centre.y, stage.size.x, stage.size.y, stage.origin.x, stage.origin.y}};
}

// The origin comes last here, at 6 and 7, because the reciprocals take 4 and 5, where the other
// stage has its origin.
ChainedTransform GetKernelStage(RectangularToPolarTransform const& stage)
{
    return {RectangularToPolarText,
            {stage.centre.x, stage.centre.y, stage.size.x, stage.size.y, stage.reciprocalHalfSize.x,
             stage.reciprocalHalfSize.y, stage.origin.x, stage.origin.y}};
}

} // namespace Raster
