#pragma once

#include "platform/renderer/Fill.h"
#include "platform/renderer/LineStyle.h"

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

private:
    Kernel::Counted<Renderer::FillDescriptor const> m_guidesFill;
    Kernel::Counted<Renderer::LineStyleDescriptor const> m_line;
};
