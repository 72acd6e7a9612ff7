#pragma once

#include "platform/document/Node.h"
#include "platform/document/StyleInterfaces.h"

/// The fill and line of a node, taken from one to be given to others.
class CORVANE_API ObjectStyle : public virtual Kernel::Countable
{
public:
    /// What a node lacks is taken as none, or is not given to it.
    void Set(Node const& node);
    void Apply(Node& node) const;

private:
    Kernel::Counted<Renderer::FillDescriptor const> m_brushFill;
    Kernel::Counted<Renderer::FillDescriptor const> m_penFill;
    Kernel::Counted<Renderer::LineStyleDescriptor const> m_lineStyle;
};
