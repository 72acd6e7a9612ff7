#include "commands/shapes/UngroupRecords.h"

#include "platform/kernel/Properties.h"

namespace Commands {

void UngroupAllChildRecord::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Node"_tag, node);
    out.SaveType("Xfrm"_tag, transform);
    out.SaveType("FTxS"_tag, frameTextScale);
    if (list != NodeChildListType::Main)
        SaveChildListType(out, "List"_tag, list);
}

bool UngroupAllChildRecord::Load(Kernel::InSerialiser const& in)
{
    LoadObjectProperty(in, "Node"_tag, node);
    in.LoadType("Xfrm"_tag, transform);
    in.LoadType("FTxS"_tag, frameTextScale);
    LoadChildListType(in, "List"_tag, list);
    return true;
}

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
    LoadObjectProperty(in, "Grou"_tag, group);
    LoadObjectProperty(in, "Pare"_tag, parent);
    LoadObjectProperty(in, "NexS"_tag, nextSibling);
    LoadClassArrayProperty(in, "Chil"_tag, children);
    return true;
}

} // namespace Commands
