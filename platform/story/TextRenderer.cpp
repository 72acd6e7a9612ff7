/*
 * Draws a frame's glyph runs one by one under its text scale; an abort ends the loop, yet the
 * pushed transform is still popped.
 */
#include "platform/story/TextRenderer.h"

namespace Story {

void TextRenderer::Render() const
{
    m_target.PushTransform(m_frame.GetTextScale());
    for (auto const& [outline, atts] : m_frame.MakeGlyphRuns()) {
        if (m_target.IsAborted())
            break;
        m_target.DrawPolyCurve(outline, Geometry::WindingOrderMode::NonZero,
                               {atts->fill, atts->lineFill, atts->lineStyle});
    }
    m_target.PopTransform();
}

} // namespace Story
