#pragma once

#include "platform/geometry/Curve.h"
#include "platform/kernel/Rollback.h"
#include "platform/story/WrapStyle.h"

/// How text is to flow around a node.
class CORVANE_API TextWrapInterface : public virtual Kernel::Countable
{
public:
    Story::WrapStyle::Type GetTextWrapStyle() const { return m_wrapStyle; }
    void SetTextWrapStyle(Story::WrapStyle::Type style) { Kernel::Rollback::Assign(this, m_wrapStyle, style); }

    /// Such a node moves with the text, which does not wrap around it.
    virtual bool IsPinnedInline() const = 0;
    /// The outline to keep clear of when the node has no wrap shape, in base space. May be null.
    virtual Kernel::Counted<Geometry::PolyCurveDbl const> CreateDefaultTextWrapCurves() const = 0;

protected:
    void SaveTextWrap(Kernel::OutSerialiser& out) const;
    void LoadTextWrap(Kernel::InSerialiser const& in);

private:
    Story::WrapStyle::Type m_wrapStyle = Story::WrapStyle::Type::None;
};
