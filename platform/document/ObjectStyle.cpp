/*
 * Copies a node's fill and line descriptors and hands them to other nodes, through whichever of
 * the two style interfaces each node offers.
 */
#include "platform/document/ObjectStyle.h"

#include "platform/kernel/Cast.h"

void ObjectStyle::Set(Node const& node)
{
    auto const* const brush = CachedInterfaceCast<BrushFillInterface>(&node);
    auto const* const line = CachedInterfaceCast<LineStyleInterface>(&node);
    // A missing interface stores null over what an earlier call kept, and Apply passes that null
    // on to a target that has the interface.
    m_brushFill = brush ? brush->GetBrushFillDescriptor() : nullptr;
    m_penFill = line ? line->GetPenFillDescriptor() : nullptr;
    m_lineStyle = line ? line->GetLineStyleDescriptor() : nullptr;
}

void ObjectStyle::Apply(Node& node) const
{
    if (auto* const brush = CachedInterfaceCast<BrushFillInterface>(&node))
        brush->SetBrushFillDescriptor(m_brushFill);
    if (auto* const line = CachedInterfaceCast<LineStyleInterface>(&node)) {
        line->SetPenFillDescriptor(m_penFill);
        line->SetLineStyleDescriptor(m_lineStyle);
    }
}
