/*
 * Saves and loads one record, whose kind is not stored but follows from the fields that are
 * present.
 */
#include "commands/shapes/FillHolesCurveRecord.h"

#include "platform/document/NodeProperties.h"
#include "platform/kernel/Properties.h"

namespace Commands {
namespace {

Kernel::Counted<Geometry::PolyCurveDbl const> LoadCurves(Kernel::InSerialiser const& in, Kernel::IDTag tag)
{
    auto const curves = Kernel::MakeCounted<Geometry::PolyCurveDbl>();
    // Curves that are missing or hold a value that is not finite come back as null.
    return LoadClassProperty(in, tag, *curves) && curves->IsFinite() ? curves : nullptr;
}

} // namespace

void FillHolesCurveRecord::Save(Kernel::OutSerialiser& out) const
{
    SaveObjectProperty(out, "Node"_tag, node);
    // Both sets of curves mean a change in place, which has no new node. Otherwise the new node is
    // written, and it is null for a removal.
    if (oldCurves && newCurves) {
        SaveClassProperty(out, "POld"_tag, *oldCurves);
        SaveClassProperty(out, "PNew"_tag, *newCurves);
        out.SaveType("COff"_tag, contourOffset);
    } else {
        SaveObjectProperty(out, "NNod"_tag, newNode);
    }
    // Only a removal has a parent. Its predecessor may be null.
    if (parent) {
        SaveObjectProperty(out, "Prnt"_tag, parent);
        SaveObjectProperty(out, "Pred"_tag, predecessor);
    }
}

bool FillHolesCurveRecord::Load(Kernel::InSerialiser const& in)
{
    LoadNodeProperty(in, "Node"_tag, node, NodeKind::Shape);
    LoadNodeProperty(in, "NNod"_tag, newNode, NodeKind::Content);
    oldCurves = LoadCurves(in, "POld"_tag);
    newCurves = oldCurves ? LoadCurves(in, "PNew"_tag) : nullptr; // without the old ones Undo would lose the outline
    in.LoadType("COff"_tag, contourOffset);
    LoadNodeProperty(in, "Prnt"_tag, parent, NodeKind::Holder);
    LoadNodeProperty(in, "Pred"_tag, predecessor, NodeKind::Content);
    // Missing fields are no failure here. The command drops records without a node when it loads
    // them.
    return true;
}

} // namespace Commands
