#pragma once

#include "platform/document/CurvesNode.h"
#include "platform/geometry/CurveIntersectionGraph.h"

using GraphInput = Geometry::CurveIntersectionGraph::Input;

/// The shape's outline and winding rule under a transform, filled when its fill is visible. It has no curves when the
/// shape has no outline.
inline GraphInput MakeGraphInput(CurvesNode const& shape, Geometry::Transform const& transform)
{
    GraphInput input{.transform = transform,
                     .winding = shape.GetConstCurvesWindingOrderMode(),
                     .filled = shape.IsBrushFillVisible()};
    if (auto const curves = shape.GetPresentationCurves())
        input.curves.push_back({curves});
    return input;
}
