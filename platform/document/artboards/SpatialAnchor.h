#pragma once

#include "platform/kernel/PropType.h"

/// The point of a box that its contents keep to when it is resized.
enum class SpatialAnchor
{
    Stretch = 0, ///< The contents are scaled with the box.
    TopLeft = 1,
    Top = 2,
    TopRight = 3,
    Left = 4,
    Centre = 5,
    Right = 6,
    BottomLeft = 7,
    Bottom = 8,
    BottomRight = 9,
    None = 10, ///< The contents are left alone.
};

inline constexpr Kernel::EnumSerialiser<SpatialAnchor> SpatialAnchorEnumSerialiser{"SpAn"_tag, SpatialAnchor::Stretch,
                                                                                   SpatialAnchor::None};

/// The top left corner for the anchors that name no point.
inline Kernel::PointT<double> GetAnchorPoint(SpatialAnchor anchor, Kernel::RectT<double> const& box)
{
    if (anchor < SpatialAnchor::TopLeft || anchor > SpatialAnchor::BottomRight)
        return {box.left, box.top};
    int const cell = static_cast<int>(anchor) - static_cast<int>(SpatialAnchor::TopLeft);
    int const column = cell % 3;
    int const row = cell / 3;
    return {box.left + box.Width() * column / 2, box.top + box.Height() * row / 2};
}
