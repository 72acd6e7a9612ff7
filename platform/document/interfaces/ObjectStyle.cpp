/*
 * Carries fill, line and contour settings from one node to another: Set reads them and Apply
 * writes them. Both ask the node for each interface, so the two nodes may be of different kinds.
 */
#include "platform/document/interfaces/ObjectStyle.h"

#include "platform/document/CurvesNode.h"
#include "platform/kernel/Cast.h"

void ObjectStyle::Set(Node const& node)
{
    auto const* const brush = CachedInterfaceCast<BrushFillInterface>(&node);
    auto const* const line = CachedInterfaceCast<LineStyleInterface>(&node);
    auto const* const contour = CachedInterfaceCast<ContourInterface>(&node);
    // What the node lacks becomes null or 0, so nothing lingers from an earlier Set.
    m_paint.fill = brush ? brush->GetBrushFillDescriptor() : nullptr;
    m_paint.lineFill = line ? line->GetPenFillDescriptor() : nullptr;
    m_paint.lineStyle = line ? line->GetLineStyleDescriptor() : nullptr;
    m_contourOffset = contour ? contour->GetContourOffset() : 0;
}

void ObjectStyle::SetForRendering(Renderer::Paint paint)
{
    m_paint = std::move(paint);
    ClearContour();
}

void ObjectStyle::Apply(Node& node) const
{
    // Only a missing interface is skipped; a null descriptor is still passed to the node's setter.
    if (auto* const brush = CachedInterfaceCast<BrushFillInterface>(&node))
        brush->SetBrushFillDescriptor(m_paint.fill);
    if (auto* const line = CachedInterfaceCast<LineStyleInterface>(&node)) {
        line->SetPenFillDescriptor(m_paint.lineFill);
        line->SetLineStyleDescriptor(m_paint.lineStyle);
    }
    if (auto* const contour = CachedInterfaceCast<ContourInterface>(&node))
        contour->SetContourOffset(m_contourOffset);
}
