#pragma once

#include "platform/document/CurvesNode.h"

/// A shape whose outline results from its visible main children, each applying its CompoundOperation to those below.
/// The children are not drawn themselves.
class CORVANE_API CompoundCurveNode : public CurvesNode
{
    CORVANE_SERIALISABLE(CompoundCurveNode)

    Kernel::Counted<Geometry::PolyCurveDbl const> GetPresentationCurves() const override;

protected:
    void RenderContent(Renderer::BitmapRenderTarget& target, NodeRenderOptions const& options) const override;
    Kernel::Counted<Node> CloneWithoutChildren() const override
    {
        return Kernel::MakeCounted<CompoundCurveNode>(*this);
    }
};
