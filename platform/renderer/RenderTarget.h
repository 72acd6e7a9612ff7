#pragma once

#include "platform/kernel/Abortable.h"
#include "platform/renderer/Fill.h"
#include "platform/renderer/LineStyle.h"

namespace Renderer {

/// How an outline is filled and stroked. Each member may be null, which draws nothing.
struct CORVANE_API Paint
{
    Kernel::Counted<FillDescriptor const> fill;
    Kernel::Counted<FillDescriptor const> lineFill;
    Kernel::Counted<LineStyleDescriptor const> lineStyle;

    bool IsFillVisible() const { return fill && fill->IsFillVisible(); }
    bool IsLineVisible() const { return lineStyle && lineStyle->IsLineStyleVisible(lineFill); }
};

/// What outlines are drawn on.
class CORVANE_API RenderTarget : public Kernel::Abortable
{
public:
    /// Until the matching PopTransform, what is drawn goes through the matrix first and then through the earlier ones.
    void PushTransform(Geometry::Transform const& transform) { m_transforms.push_back(GetTransform() * transform); }
    void PopTransform() { m_transforms.pop_back(); }
    Geometry::Transform GetTransform() const
    {
        return m_transforms.empty() ? Geometry::Transform::Identity() : m_transforms.back();
    }

    /// An empty handle draws nothing.
    virtual void DrawPolyCurve(Kernel::Counted<Geometry::PolyCurveDbl const> const& outline,
                               Geometry::WindingOrderMode winding, Paint const& paint) = 0;

private:
    std::vector<Geometry::Transform> m_transforms;
};

} // namespace Renderer
