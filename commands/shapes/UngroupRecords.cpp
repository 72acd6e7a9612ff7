/*
 * Stores and reloads what is needed to put a dissolved group back: its place, its children and
 * their transforms. Loading reports success even for bad data and marks it by a null node instead,
 * so IsComplete has to be asked before a loaded record is used.
 */
#include "commands/shapes/UngroupRecords.h"

#include "platform/document/NodeProperties.h"
#include "platform/kernel/Properties.h"

namespace Commands {

void UngroupAllChildRecord::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Node"_tag, node);
    out.SaveType("Xfrm"_tag, transform);
    out.SaveType("FTxS"_tag, frameTextScale);
    // The field starts as Main, so that value can go unwritten.
    if (list != NodeChildListType::Main)
        SaveChildListType(out, "List"_tag, list);
}

bool UngroupAllChildRecord::Load(Kernel::InSerialiser const& in)
{
    LoadNodeProperty(in, "Node"_tag, node, NodeKind::Content);
    in.LoadType("Xfrm"_tag, transform);
    in.LoadType("FTxS"_tag, frameTextScale);
    LoadChildListType(in, "List"_tag, list);
    if (!Kernel::IsFinite(transform) || !Kernel::IsFinite(frameTextScale))
        node = nullptr; // the record is then incomplete, and changes nothing
    return true;
}

// One child without a node makes the whole group incomplete. A null nextSibling does not count
// against it, and a group without children passes, since all_of holds for an empty list.
bool UngroupAllGroupRecord::IsComplete() const
{
    return group && parent && std::ranges::all_of(children, [](auto const& child) { return child.node != nullptr; });
}

void UngroupAllGroupRecord::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Grou"_tag, group);
    SaveObjectProperty(out, "Pare"_tag, parent);
    SaveObjectProperty(out, "NexS"_tag, nextSibling);
    SaveClassArrayProperty(out, "Chil"_tag, children);
}

bool UngroupAllGroupRecord::Load(Kernel::InSerialiser const& in)
{
    LoadNodeProperty(in, "Grou"_tag, group, NodeKind::Content);
    LoadNodeProperty(in, "Pare"_tag, parent, NodeKind::Holder);
    LoadNodeProperty(in, "NexS"_tag, nextSibling, NodeKind::Content);
    LoadClassArrayProperty(in, "Chil"_tag, children);
    return true;
}

} // namespace Commands
