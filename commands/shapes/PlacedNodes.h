#pragma once

#include "platform/document/NodeProperties.h"
#include "platform/document/editing/StructureCommandHelper.h"

namespace Commands {

/// Nodes and their places in the tree, so that they can leave it and come back together.
class PlacedNodes
{
public:
    /// The fields of the owner that hold the three parallel arrays.
    struct Tags
    {
        Kernel::IDTag nodes;
        Kernel::IDTag parents;
        Kernel::IDTag predecessors;
        NodeKind kind = NodeKind::Content; ///< what the nodes must be
    };

    PlacedNodes() = default;
    /// Notes where the nodes stand now.
    explicit PlacedNodes(std::vector<Kernel::Counted<Node>> nodes);

    /// False when a stored command lacks a node or a parent. The two edits must then not be made.
    bool IsComplete() const;
    /// False when a node is named twice, in one list or in both: a stored command may say anything.
    static bool AreDistinct(PlacedNodes const& first, PlacedNodes const& second);
    void Insert(StructureCommandHelper& helper) const;
    /// Only those nodes that still stand under their recorded parents.
    void Remove(StructureCommandHelper& helper) const;

    void Save(Kernel::OutSerialiser& out, Tags const& tags) const;
    /// False when the arrays differ in length.
    bool Load(Kernel::InSerialiser const& in, Tags const& tags);

private:
    std::vector<Kernel::Counted<Node>> m_nodes;
    std::vector<Kernel::Counted<Node>> m_parents;
    std::vector<Kernel::Counted<Node>> m_predecessors; ///< Null for a first child.
};

} // namespace Commands
