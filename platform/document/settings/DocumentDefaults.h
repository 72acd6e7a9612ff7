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
    Kernel::Counted<Renderer::LineStyleDescriptor const> const& GetLineStyleDescriptor() const { return m_line; }
    void SetGuidesFillDescriptor(Kernel::Counted<Renderer::FillDescriptor const> fill)
    {
        m_guidesFill = std::move(fill);
    }
    void SetLineStyleDescriptor(Kernel::Counted<Renderer::LineStyleDescriptor const> line) { m_line = std::move(line); }
    /// Takes each of the values that differ between the two, as `after` has it, and keeps the others.
    void TakeChanges(DocumentDefaults const& before, DocumentDefaults const& after)
    {
        auto const take = [](auto& mine, auto const& old, auto const& changed) {
            if (old != changed)
                mine = changed;
        };
        take(m_guidesFill, before.m_guidesFill, after.m_guidesFill);
        take(m_line, before.m_line, after.m_line);
        take(glyphAtts, before.glyphAtts, after.glyphAtts);
        take(paragraphAtts, before.paragraphAtts, after.paragraphAtts);
    }

    /// Neither may be null.
    Kernel::Counted<Story::GlyphAtts const> glyphAtts = Story::GlyphAtts::GetDefault();
    Kernel::Counted<Story::ParagraphAtts const> paragraphAtts = Story::ParagraphAtts::GetDefault();

private:
    Kernel::Counted<Renderer::FillDescriptor const> m_guidesFill;
    Kernel::Counted<Renderer::LineStyleDescriptor const> m_line;
};
