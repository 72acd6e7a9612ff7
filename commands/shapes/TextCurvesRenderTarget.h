#pragma once

#include "commands/shapes/DivideInputs.h"

namespace Commands {

/// Turns each outline that is drawn for a text node into an input of the division, styled as it was drawn.
class TextCurvesRenderTarget : public Renderer::RenderTarget
{
public:
    TextCurvesRenderTarget(DivideInputs& inputs, Node& text) : m_inputs(inputs), m_text(text) {}

    void DrawPolyCurve(Kernel::Counted<Geometry::PolyCurveDbl const> const& outline, Geometry::WindingOrderMode winding,
                       Renderer::Paint const& paint) override;

private:
    DivideInputs& m_inputs;
    Node& m_text;
};

} // namespace Commands
