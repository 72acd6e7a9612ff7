#pragma once

#include "platform/kernel/Affine.h"
#include "platform/kernel/Tag.h"

#include <bit>
#include <cstdint>

namespace Kernel {

static_assert(std::endian::native == std::endian::little, "Streams hold values as they lie in memory");

/// What a saved field holds. Streams store these values.
enum class PropType : std::uint8_t
{
    Byte = 1,
    Bool = 2,
    Int16 = 3,
    Int64 = 4,
    Int32 = 7,
    Float = 9,
    Double = 10,
    String = 16,
    Enum = 17,
    Object = 18,
    Reference = 19,
    Class = 20,
    IntRect = 34,
    Point = 36,
    Rect = 38,
    Affine = 40,
    Array = 0x80, ///< Added to the type of the elements.
};

constexpr PropType ArrayOf(PropType element)
{
    return static_cast<PropType>(static_cast<int>(element) | static_cast<int>(PropType::Array));
}

/// The code of a type that is stored as its bytes.
template <class T>
constexpr PropType PropTypeOf()
{
    if constexpr (std::is_same_v<T, bool>)
        return PropType::Bool;
    else if constexpr (std::is_integral_v<T>)
        return sizeof(T) == 1   ? PropType::Byte
               : sizeof(T) == 2 ? PropType::Int16
               : sizeof(T) == 4 ? PropType::Int32
                                : PropType::Int64;
    else if constexpr (std::is_same_v<T, float>)
        return PropType::Float;
    else if constexpr (std::is_same_v<T, double>)
        return PropType::Double;
    else if constexpr (std::is_same_v<T, RectT<int>>)
        return PropType::IntRect;
    else if constexpr (std::is_same_v<T, PointT<double>>)
        return PropType::Point;
    else if constexpr (std::is_same_v<T, RectT<double>>)
        return PropType::Rect;
    else {
        static_assert(std::is_same_v<T, Affine>, "Save this with SaveEnum, SaveObject or SaveClass");
        return PropType::Affine;
    }
}

/// Names an enumeration in a stream and says which values this build knows.
template <class E>
struct EnumSerialiser
{
    IDTag set;
    E first;
    E last;
};

/// How deep objects may own objects, and classes nest, in a stream. It bounds every recursion over loaded data.
inline constexpr int MaxNestingDepth = 512;

/// Of that, what the owners above a document's tree take in a saved history (the stored document, the commands that
/// keep removed nodes, and their sub-commands), and what a node owns below it (a story, its glyphs, their styles).
inline constexpr int NestingAroundTrees = 64;

/// How many levels a document's tree, or a chain of index topics, may have below its top: no edit builds a deeper one.
/// A text at the foot of the tree may mark the deepest topic, which it owns with the whole chain above, so the two
/// share what the stream holds.
inline constexpr int MaxTreeDepth = (MaxNestingDepth - NestingAroundTrees) / 2;

/// How many levels of commands a command may be, counting those that it holds (a compound, its sub-commands, theirs).
/// Out of what the tree and the topics leave, the stored history takes a few, and so do the fixed sub-commands that a
/// command at the foot builds for itself: a history at every limit still saves.
inline constexpr int MaxCommandNesting = NestingAroundTrees * 3 / 4;

/// How many levels the sub-commands that a command builds for itself while it runs may add below it. A stream may hold
/// commands nested this much deeper than MaxCommandNesting, so that every history that the commands make opens again,
/// and no deeper, so that every history that opens can be saved whatever its steps then do to the tree.
inline constexpr int MaxBuiltCommandLevels = 8;
inline constexpr int MaxStoredCommandNesting = MaxCommandNesting + MaxBuiltCommandLevels;

} // namespace Kernel
