#pragma once

#include "platform/document/Node.h"
#include "platform/renderer/RenderTarget.h"

/// The fill, line and contour of a node, taken from one to be given to others.
class CORVANE_API ObjectStyle
{
public:
    /// What a node lacks is taken as none, or is not given to it.
    void Set(Node const& node);
    /// The style of something that was drawn. It has no contour.
    void SetForRendering(Renderer::Paint paint);
    void Apply(Node& node) const;

    void ClearFill() { m_paint.fill = nullptr; }
    void ClearContour() { m_contourOffset = 0; }

private:
    Renderer::Paint m_paint;
    double m_contourOffset = 0;
};
