/*
 * Gives the curve nodes their boxes, outlines and stored form. A CurvesNode derives its base box
 * from its presentation curves, while a ShapeNode goes the other way and derives its curves from a
 * stored box. Each Save writes the class's own properties and then calls its base, and each Load
 * reads them in the same order, ending in Node.
 */
#include "platform/document/CurvesNode.h"

#include "platform/kernel/Properties.h"

namespace {

constexpr Kernel::EnumSerialiser<Geometry::WindingOrderMode> WindingModes{
    "Wind"_tag, Geometry::WindingOrderMode::EvenOdd, Geometry::WindingOrderMode::NonZero};
constexpr Kernel::EnumSerialiser<ShapeNode::Kind> ShapeKinds{"ShKd"_tag, ShapeNode::Kind::Rectangle,
                                                             ShapeNode::Kind::Ellipse};
constexpr Kernel::EnumSerialiser<CompoundOperation> CompoundOperations{"CmOp"_tag, CompoundOperation::Add,
                                                                       CompoundOperation::Xor};

} // namespace

CORVANE_REGISTER(PolyCurveNode, "@PCv"_tag);
CORVANE_REGISTER(ShapeNode, "@Shp"_tag);

Kernel::RectT<double> CurvesNode::GetBaseBox() const
{
    auto const curves = GetPresentationCurves();
    // A node without an outline has an empty box, not a zero-sized one at the origin.
    return curves ? curves->GetBoundingBox() : Kernel::EmptyBox;
}

Kernel::RectT<double> CurvesNode::GetOwnVisibleBox(Geometry::Transform const& baseToTarget) const
{
    auto const box = Node::GetOwnVisibleBox(baseToTarget);
    // An empty box is returned as it is, since widening it by the reach of the line could turn it
    // into a box with an area.
    if (box == Kernel::EmptyBox || !IsLineStyleVisible())
        return box;
    // The reach is taken under the same transform as the box, so the two can be added. A box from
    // 0 to 10 with a reach of 2 becomes -2 to 12.
    double const reach = GetLineStyleDescriptor()->GetReach(baseToTarget);
    return {box.left - reach, box.top - reach, box.right + reach, box.bottom + reach};
}

void CurvesNode::Save(Kernel::OutSerialiser& out) const
{
    SaveBrushFill(out);
    SaveLineStyle(out);
    out.SaveTypeUnlessDefault("@Ctr"_tag, GetContourOffset());
    // Add is left out of the stored form. Load then finds no operation and leaves the member at
    // its initial value, which is Add.
    if (GetCompoundOperation() != CompoundOperation::Add)
        out.SaveEnum("@COp"_tag, GetCompoundOperation(), CompoundOperations);
    Node::Save(out);
}

bool CurvesNode::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    LoadBrushFill(in);
    LoadLineStyle(in);
    if (double offset = 0; in.LoadType("@Ctr"_tag, offset))
        SetContourOffset(offset);
    if (CompoundOperation operation{}; in.LoadEnum("@COp"_tag, operation, CompoundOperations))
        SetCompoundOperation(operation);
    return Node::Load(in, store, version);
}

void PolyCurveNode::Save(Kernel::OutSerialiser& out) const
{
    // A null outline writes nothing, and Load then keeps the null that a new node starts with.
    if (m_curves)
        SaveClassProperty(out, "Crvs"_tag, *m_curves);
    out.SaveEnum("Wind"_tag, m_winding, WindingModes);
    CurvesNode::Save(out);
}

bool PolyCurveNode::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    // Reads into a new object, because copies of a node share their curves and those are const.
    // The member changes only if the property was there.
    if (auto curves = Kernel::MakeCounted<Geometry::PolyCurveDbl>(); LoadClassProperty(in, "Crvs"_tag, *curves))
        m_curves = curves;
    in.LoadEnum("Wind"_tag, m_winding, WindingModes);
    return CurvesNode::Load(in, store, version);
}

Kernel::Counted<Geometry::PolyCurveDbl const> ShapeNode::GetPresentationCurves() const
{
    // The outline is made anew on each call and not kept.
    return m_kind == Kind::Ellipse ? Geometry::PolyCurveDbl::CreateEllipse(m_box)
                                   : Kernel::MakeCounted<Geometry::PolyCurveDbl>(m_box);
}

void ShapeNode::Save(Kernel::OutSerialiser& out) const
{
    out.SaveEnum("Kind"_tag, m_kind, ShapeKinds);
    out.SaveType("Box "_tag, m_box);
    CurvesNode::Save(out);
}

bool ShapeNode::Load(Kernel::InSerialiser const& in, Kernel::FileStore& store, unsigned short version)
{
    in.LoadEnum("Kind"_tag, m_kind, ShapeKinds);
    in.LoadType("Box "_tag, m_box);
    return CurvesNode::Load(in, store, version);
}
