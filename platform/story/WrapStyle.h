#pragma once

#include "platform/kernel/PropType.h"

namespace Story::WrapStyle {

/// How text is to make way for an object.
enum class Type
{
    None = 0,
    Tight = 1, ///< Along the object's wrap shape.
};

inline constexpr Kernel::EnumSerialiser<Type> Serialiser{"WrSt"_tag, Type::None, Type::Tight};

} // namespace Story::WrapStyle
