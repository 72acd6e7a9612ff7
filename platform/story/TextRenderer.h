#pragma once

#include "platform/renderer/RenderTarget.h"
#include "platform/story/ComposedStory.h"

namespace Story {

/// Draws the glyphs of a composed frame, one call for each run, in the space of the frame.
class CORVANE_API TextRenderer
{
public:
    TextRenderer(Renderer::RenderTarget& target, ComposedFrame const& frame) : m_target(target), m_frame(frame) {}

    void Render() const;

private:
    Renderer::RenderTarget& m_target;
    ComposedFrame const& m_frame;
};

} // namespace Story
