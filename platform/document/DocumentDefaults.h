/*
 * Keeps the fill, the line style and the two sets of text attributes as counted references to
 * const objects, so a default is changed by putting another object in its place, not by editing
 * the one held.
 */
#pragma once

#include "platform/renderer/Fill.h"
#include "platform/renderer/LineStyle.h"
#include "platform/story/Attributes.h"

/// What new objects and documents start with.
class CORVANE_API DocumentDefaults
{
public:
    /// Both may be null.
    Kernel::Counted<Renderer::FillDescriptor const> const& GetGuidesFillDescriptor() const { return m_guidesFill; }
    // This is a reference to the member, so one held across a set shows the new line style.
    Kernel::Counted<Renderer::LineStyleDescriptor const> const& GetLineStyleDescriptor() const { return m_line; }
    void SetGuidesFillDescriptor(Kernel::Counted<Renderer::FillDescriptor const> fill)
    {
        m_guidesFill = std::move(fill);
    }
    void SetLineStyleDescriptor(Kernel::Counted<Renderer::LineStyleDescriptor const> line) { m_line = std::move(line); }

    /// Neither may be null.
    Kernel::Counted<Story::GlyphAtts const> glyphAtts = Story::GlyphAtts::GetDefault();
    Kernel::Counted<Story::ParagraphAtts const> paragraphAtts = Story::ParagraphAtts::GetDefault();

private:
    Kernel::Counted<Renderer::FillDescriptor const> m_guidesFill;
    Kernel::Counted<Renderer::LineStyleDescriptor const> m_line;
};
