#pragma once

#include "platform/document/Node.h"

namespace Commands {

/// A child as it was before its group was dissolved.
struct CORVANE_API UngroupAllChildRecord
{
    Kernel::Counted<Node> node;
    Geometry::Transform transform;
    Geometry::Transform frameTextScale;
    NodeChildListType list = NodeChildListType::Main;

    static Kernel::ClassUID GetClassUID() { return "UndR"_tag; }
    void Save(Kernel::OutSerialiser& out) const;
    bool Load(Kernel::InSerialiser const& in);
};

/// Where a dissolved group stood, and what it held.
struct CORVANE_API UngroupAllGroupRecord
{
    Kernel::Counted<Node> group;
    Kernel::Counted<Node> parent;
    Kernel::Counted<Node> nextSibling;
    std::vector<UngroupAllChildRecord> children;

    /// A stored record may lack any of its nodes.
    bool IsComplete() const;

    static Kernel::ClassUID GetClassUID() { return "UndR"_tag; }
    void Save(Kernel::OutSerialiser& out) const;
    bool Load(Kernel::InSerialiser const& in);
};

} // namespace Commands
