#pragma once

#include "platform/kernel/Rect.h"
#include "platform/kernel/Serialisable.h"

namespace Story {

/// Where the composer may put text.
class CORVANE_API Frame : public Kernel::Serialisable
{
public:
    virtual Kernel::Counted<Frame> Clone() const = 0;
};

/// A rectangle that is divided into equal columns, in which lines wrap.
class CORVANE_API ColumnFrame : public Frame
{
    CORVANE_SERIALISABLE(ColumnFrame)

    static constexpr int MaxColumns = 64;

    explicit ColumnFrame(Kernel::RectT<double> const& rect = {}, int columns = 1, double gutter = 0);

    Kernel::RectT<double> const& GetRect() const { return m_rect; }
    void SetRect(Kernel::RectT<double> const& rect) { m_rect = rect; }
    /// From left to right.
    std::vector<Kernel::RectT<double>> GetColumns() const;

    Kernel::Counted<Frame> Clone() const override { return Kernel::MakeCounted<ColumnFrame>(*this); }
    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::RectT<double> m_rect;
    int m_columns;
    double m_gutter;
};

/// Unbounded space: the first baseline starts at the origin, and only hard breaks end lines.
class CORVANE_API ArtFrame : public Frame
{
    CORVANE_SERIALISABLE(ArtFrame)

    explicit ArtFrame(Kernel::PointT<double> origin = {}) : m_origin(origin) {}

    Kernel::PointT<double> GetOrigin() const { return m_origin; }

    Kernel::Counted<Frame> Clone() const override { return Kernel::MakeCounted<ArtFrame>(m_origin); }
    void Save(Kernel::OutSerialiser& out) const override;
    bool Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version) override;

private:
    Kernel::PointT<double> m_origin;
};

} // namespace Story
