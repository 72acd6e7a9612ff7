#pragma once

#include "platform/kernel/Affine.h"
#include "platform/kernel/Serialisable.h"

#include <vector>

namespace Geometry {

using Point = Kernel::PointT<double>;

/// The rule that says which areas of an outline are inside it.
enum class WindingOrderMode
{
    EvenOdd = 0,
    NonZero = 1,
};

/// One connected path of straight and cubic segments. A closed one returns to its start in a straight line.
class CORVANE_API CurveDbl : public virtual Kernel::Countable
{
public:
    struct Segment
    {
        Point control1;
        Point control2;
        Point end;
        bool isCubic = false; ///< A straight segment has its controls at its end.

        bool operator==(Segment const&) const = default;
    };

    explicit CurveDbl(Point start = {}) : m_start(start) {}

    void LineTo(Point end) { m_segments.push_back({end, end, end, false}); }
    void CubicTo(Point control1, Point control2, Point end) { m_segments.push_back({control1, control2, end, true}); }
    void Close() { m_closed = true; }

    Point GetStart() const { return m_start; }
    Point GetEnd() const { return empty() ? m_start : m_segments.back().end; }
    std::vector<Segment> const& GetSegments() const { return m_segments; }
    bool IsClosed() const { return m_closed; }
    bool empty() const { return m_segments.empty(); }

    /// Tight: control points count only as far as the curve follows them.
    Kernel::RectT<double> GetBoundingBox() const;
    void ApplyTransform(Transform const& transform);
    Kernel::Counted<CurveDbl> Clone() const { return Kernel::MakeCounted<CurveDbl>(*this); }

    static Kernel::ClassUID GetClassUID() { return "Curv"_tag; }
    void Save(Kernel::OutSerialiser& out) const;
    bool Load(Kernel::InSerialiser const& in);

private:
    Point m_start;
    std::vector<Segment> m_segments;
    bool m_closed = false;
};

/// An outline made of any number of paths.
class CORVANE_API PolyCurveDbl : public virtual Kernel::Countable
{
public:
    PolyCurveDbl() = default;
    explicit PolyCurveDbl(CurveDbl curve) { Add(std::move(curve)); }
    explicit PolyCurveDbl(Kernel::RectT<double> const& rect);
    static Kernel::Counted<PolyCurveDbl> CreateEllipse(Kernel::RectT<double> const& box);

    void Add(CurveDbl curve) { m_curves.push_back(std::move(curve)); }
    std::vector<CurveDbl> const& GetCurves() const { return m_curves; }
    bool empty() const { return m_curves.empty(); }

    Kernel::RectT<double> GetBoundingBox() const;
    /// Whether every point, control points too, is finite.
    bool IsFinite() const;
    void ApplyTransform(Transform const& transform);
    Kernel::Counted<PolyCurveDbl> Clone() const { return Kernel::MakeCounted<PolyCurveDbl>(*this); }

    static Kernel::ClassUID GetClassUID() { return "PCrv"_tag; }
    void Save(Kernel::OutSerialiser& out) const;
    bool Load(Kernel::InSerialiser const& in);

private:
    std::vector<CurveDbl> m_curves;
};

} // namespace Geometry
