/*
 * Collects the outlines drawn for a text node as inputs of the division. Each one carries the
 * transform in force when it was drawn, and its record carries the fill and line from the paint,
 * with the line weight adjusted by that same transform.
 */
#include "commands/shapes/TextCurvesRenderTarget.h"

#include "platform/kernel/Properties.h"

namespace Commands {
namespace {

using Line = Kernel::Counted<Renderer::LineStyleDescriptor const>;

/// The transform ends up in the curves of the pieces, so the line must take the weight at which it was drawn.
Line WithEffectiveWeight(Line const& line, Geometry::Transform const& transform)
{
    // A missing line, an invisible one or one whose weight the transform leaves alone is shared as
    // it is.
    if (!line || line->IsLineStyleNone() || line->GetEffectiveWeight(transform) == line->GetWeight())
        return line;
    auto const style = line->CloneLineStyle();
    style->SetWeight(line->GetEffectiveWeight(transform));
    // The descriptor is shared and const, so the new weight goes into copies: a line of weight 2
    // drawn at an effective 6 yields a copy of weight 6, and the original stays at 2.
    auto const copy = Kernel::MakeCounted<Renderer::LineStyleDescriptor>(*line);
    copy->SetLineStyle(ConsolidateObject(style));
    return copy;
}

} // namespace

void TextCurvesRenderTarget::DrawPolyCurve(Kernel::Counted<Geometry::PolyCurveDbl const> const& outline,
                                           Geometry::WindingOrderMode winding, Renderer::Paint const& paint)
{
    if (!outline)
        return;
    DivideSourceRecord record{&m_text};
    record.style.SetForRendering({paint.fill, paint.lineFill, WithEffectiveWeight(paint.lineStyle, GetTransform())});
    m_inputs.Add({.curves = {{outline, GetTransform()}},
                  .transform = m_text.GetBaseToSpreadTransform(),
                  .winding = winding,
                  .filled = paint.IsFillVisible(),
                  .lineInFront = paint.IsLineVisible()},
                 std::move(record));
}

} // namespace Commands
