#pragma once

#include "platform/kernel/Serialisable.h"

namespace Renderer {

/// The pen that draws an outline. Changed only before it is shared.
class CORVANE_API LineStyle : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(LineStyle)

    enum class Kind
    {
        None = 0,
        Solid = 1,
    };

    LineStyle() = default;
    explicit LineStyle(double weight) : m_kind(Kind::Solid), m_weight(weight) {}

    Kind GetKind() const { return m_kind; }
    double GetWeight() const { return m_kind == Kind::None ? 0 : m_weight; }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kind m_kind = Kind::None;
    double m_weight = 0;
};

/// A line style and how one object uses it. Changed only before it is shared.
class CORVANE_API LineStyleDescriptor : public Kernel::Serialisable
{
    CORVANE_SERIALISABLE(LineStyleDescriptor)

    LineStyleDescriptor() = default;
    explicit LineStyleDescriptor(Kernel::Counted<LineStyle const> style) : m_style(std::move(style)) {}

    Kernel::Counted<LineStyle const> const& GetLineStyle() const { return m_style; }
    void SetLineStyle(Kernel::Counted<LineStyle const> style) { m_style = std::move(style); }
    double GetWeight() const { return m_style ? m_style->GetWeight() : 0; }
    bool IsLineStyleNone() const { return !m_style || m_style->GetKind() == LineStyle::Kind::None; }

    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::Counted<LineStyle const> m_style;
};

} // namespace Renderer
