#pragma once

#include "platform/document/Node.h"

namespace Commands {

/// What the fill holes command does to one shape: with new curves it changes it in place, with a new node it replaces
/// it, and with neither it removes it.
struct FillHolesCurveRecord
{
    Kernel::Counted<Node> node;
    Kernel::Counted<Node> newNode;
    Kernel::Counted<Geometry::PolyCurveDbl const> oldCurves;
    Kernel::Counted<Geometry::PolyCurveDbl const> newCurves;
    double contourOffset = 0;
    /// Where a removed shape stood. A first child has no predecessor.
    Kernel::Counted<Node> parent;
    Kernel::Counted<Node> predecessor;

    static Kernel::ClassUID GetClassUID() { return "Undo"_tag; }
    void Save(Kernel::OutSerialiser& out) const;
    bool Load(Kernel::InSerialiser const& in);
};

} // namespace Commands
