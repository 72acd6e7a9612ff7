#pragma once

#include "platform/document/Node.h"
#include "platform/kernel/Properties.h"

// Node fields of stored commands. A saved history may come from anyone and name any object of the file in any field;
// a node that is not of the kind its use needs loads as an empty handle, and an empty field changes nothing.

/// What a node field may name.
enum class NodeKind
{
    Any = 0,     ///< any node, the document and the spreads too
    Content = 1, ///< what lies on a spread: neither the document, nor a spread, nor a selection's own raster node
    Holder = 2,  ///< what content may be put under: a spread or content
    Spread = 3,
    Group = 4, ///< content that only gathers others
    Shape = 5, ///< content with an outline that can be read
};

CORVANE_API bool IsNodeOfKind(Node const& node, NodeKind kind);

/// The field's type may be an interface; the object must then be a node of the kind that has it.
template <class T>
bool LoadNodeProperty(Kernel::InSerialiser const& in, Kernel::IDTag tag, Kernel::Counted<T>& field, NodeKind kind)
{
    return LoadObjectProperty(in, tag, field, [kind](T const& object) {
        auto const* const node = CachedInterfaceCast<Node const>(&object);
        return node && IsNodeOfKind(*node, kind);
    });
}

/// Elements that don't fit load as empty handles, so that parallel arrays stay in step.
template <class T>
bool LoadNodeArrayProperty(Kernel::InSerialiser const& in, Kernel::IDTag tag, std::vector<Kernel::Counted<T>>& field,
                           NodeKind kind)
{
    return LoadObjectArrayProperty(in, tag, field, [kind](T const& object) {
        auto const* const node = CachedInterfaceCast<Node const>(&object);
        return node && IsNodeOfKind(*node, kind);
    });
}
