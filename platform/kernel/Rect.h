#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kernel {

template <class T>
struct PointT
{
    T x{};
    T y{};

    bool operator==(PointT const&) const = default;
};

template <class T>
struct SizeT
{
    T width{};
    T height{};
};

/// How far something lies inside each edge of a rectangle.
template <class T>
struct EdgeOffsetsT
{
    T left{};
    T top{};
    T right{};
    T bottom{};

    bool operator==(EdgeOffsetsT const&) const = default;
};

/// A rectangle; right and bottom lie outside it.
template <class T>
struct RectT
{
    T left{};
    T top{};
    T right{};
    T bottom{};

    T Width() const { return right - left; }
    T Height() const { return bottom - top; }
    bool IsEmpty() const { return !(left < right && top < bottom); }

    bool operator==(RectT const&) const = default;
};

/// Stored geometry is checked with these before it is used.
inline bool IsFinite(PointT<double> const& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

inline bool IsFinite(RectT<double> const& box)
{
    return std::isfinite(box.left) && std::isfinite(box.top) && std::isfinite(box.right) && std::isfinite(box.bottom);
}

/// The box of something that has no geometry, as opposed to a point or a line. Transforms leave it alone.
inline constexpr RectT<double> EmptyBox{std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest(),
                                        std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};

/// The smallest rectangle that holds all edges of both; either may be inverted.
template <class T>
RectT<T> SpanRects(RectT<T> const& a, RectT<T> const& b)
{
    return {std::min({a.left, a.right, b.left, b.right}), std::min({a.top, a.bottom, b.top, b.bottom}),
            std::max({a.left, a.right, b.left, b.right}), std::max({a.top, a.bottom, b.top, b.bottom})};
}

/// Unites areas: a rectangle without width or height adds nothing.
template <class T>
RectT<T> UniteAreas(RectT<T> const& a, RectT<T> const& b)
{
    auto const isFlat = [](RectT<T> const& rect) { return rect.left == rect.right || rect.top == rect.bottom; };
    return isFlat(b) ? a : isFlat(a) ? b : SpanRects(a, b);
}

/// Unites bounding boxes: points and lines count, only EmptyBox adds nothing.
inline RectT<double> UniteBoxes(RectT<double> const& a, RectT<double> const& b)
{
    return b == EmptyBox ? a : a == EmptyBox ? b : SpanRects(a, b);
}

} // namespace Kernel
