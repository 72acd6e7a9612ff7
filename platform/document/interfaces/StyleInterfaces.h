#pragma once

#include "platform/kernel/PropType.h"
#include "platform/kernel/Rollback.h"
#include "platform/renderer/Fill.h"
#include "platform/renderer/LineStyle.h"

/// What a fill or a line paints.
enum class ContentType
{
    Any = 0,   ///< Whichever comes first: the glyphs of a text node, the outline of anything else.
    Shape = 1, ///< Outlines, that of a text frame among them.
    Text = 2,  ///< Glyphs.
};

inline constexpr Kernel::EnumSerialiser<ContentType> ContentTypeEnumSerialiser{"CnTy"_tag, ContentType::Any,
                                                                               ContentType::Text};

/// The fill of a node's area.
class CORVANE_API BrushFillInterface : public virtual Kernel::Countable
{
public:
    /// May be null.
    Kernel::Counted<Renderer::FillDescriptor const> const& GetBrushFillDescriptor() const { return m_fill; }
    void SetBrushFillDescriptor(Kernel::Counted<Renderer::FillDescriptor const> fill)
    {
        Kernel::Rollback::Assign(this, m_fill, std::move(fill));
    }
    bool IsBrushFillNone() const { return !m_fill || m_fill->IsFillNone(); }
    bool IsBrushFillVisible() const { return m_fill && m_fill->IsFillVisible(); }

protected:
    void SaveBrushFill(Kernel::OutSerialiser& out) const;
    void LoadBrushFill(Kernel::InSerialiser const& in);

private:
    Kernel::Counted<Renderer::FillDescriptor const> m_fill;
};

/// The line along a node's outline, and the fill of that line.
class CORVANE_API LineStyleInterface : public virtual Kernel::Countable
{
public:
    /// Both may be null.
    Kernel::Counted<Renderer::LineStyleDescriptor const> const& GetLineStyleDescriptor() const { return m_line; }
    Kernel::Counted<Renderer::FillDescriptor const> const& GetPenFillDescriptor() const { return m_penFill; }
    void SetLineStyleDescriptor(Kernel::Counted<Renderer::LineStyleDescriptor const> line)
    {
        Kernel::Rollback::Assign(this, m_line, std::move(line));
        LineStyleChanged();
    }
    void SetPenFillDescriptor(Kernel::Counted<Renderer::FillDescriptor const> fill)
    {
        Kernel::Rollback::Assign(this, m_penFill, std::move(fill));
        LineStyleChanged();
    }
    bool IsLineStyleVisible() const;

protected:
    /// After a setter: the line reaches further or less far.
    virtual void LineStyleChanged() {}
    void SaveLineStyle(Kernel::OutSerialiser& out) const;
    void LoadLineStyle(Kernel::InSerialiser const& in);

private:
    Kernel::Counted<Renderer::LineStyleDescriptor const> m_line;
    Kernel::Counted<Renderer::FillDescriptor const> m_penFill;
};
