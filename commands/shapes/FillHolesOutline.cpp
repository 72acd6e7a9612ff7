/*
 * Finds the shapes that can be filled and works out what each turns into. FindShapesToFill
 * searches the selected nodes and their groups, and MakeFillHolesRecord builds an intersection
 * graph from one shape and reads the new outline from it. The document is not changed: the result
 * is a record for the caller to apply, with either new curves or a ready replacement node.
 */
#include "commands/shapes/FillHolesOutline.h"

#include "platform/document/GroupNode.h"
#include "platform/document/TextNode.h"
#include "platform/document/interfaces/ObjectStyle.h"
#include "platform/document/rendering/GraphInput.h"

#include <unordered_set>

namespace Commands {
namespace {

using Graph = Geometry::CurveIntersectionGraph;
using Shapes = std::vector<Kernel::Counted<CurvesNode>>;

// Filling holes needs a visible fill. For internal lines a filled shape must use the nonzero rule:
// where two circles drawn in the same direction overlap, the arcs inside the overlap then lie
// within the area, whereas by the even-odd rule they border a hole.
bool IsEligible(CurvesNode const& shape, bool removeInternalLines)
{
    if (!removeInternalLines)
        return shape.IsBrushFillVisible();
    // By the even-odd rule every line of a filled shape borders its area.
    return !shape.IsBrushFillVisible() || shape.GetConstCurvesWindingOrderMode() == Geometry::WindingOrderMode::NonZero;
}

// A hidden group is skipped with all its contents. The children of a shape are not searched, only
// those of a group.
void AddShapes(Node& node, bool removeInternalLines, Shapes& shapes)
{
    // An artboard has no holes, and replacing it would take all its contents away.
    if (!node.IsVisible() || node.IsArtboard() || CachedInterfaceCast<TextFrameInterface>(&node))
        return;
    if (auto* const shape = CachedInterfaceCast<CurvesNode>(&node)) {
        if (IsEligible(*shape, removeInternalLines))
            shapes.emplace_back(shape);
    } else if (CachedInterfaceCast<LogicalNode>(&node)) {
        for (auto const& child : node.GetChildren())
            AddShapes(*child, removeInternalLines, shapes);
    }
}

/// In the shape's base space.
Kernel::Counted<Geometry::PolyCurveDbl> MakeOutline(CurvesNode const& shape, bool removeInternalLines,
                                                    bool const* abort)
{
    // The identity transform keeps the outline in the shape's base space, so it can be set on the
    // shape directly or go into a replacement with the same transform.
    auto const input = MakeGraphInput(shape, Geometry::Transform::Identity());
    auto const graph = Graph::Create({input}, Graph::BoolOpMethod::Divide, abort);
    if (!graph)
        return nullptr;
    // With all areas enabled a hole counts as area too: a square with a square hole gives just the
    // outer square.
    if (removeInternalLines && input.filled)
        graph->PrepareShapeBuilder();
    else
        graph->EnableAllAreas();

    auto outline = graph->GetEnabledOutline();
    // An open line that never meets itself encloses nothing and ends here.
    if (outline->empty())
        return nullptr;
    // The outline covers only enclosed areas. For an unfilled line that forms a loop with a loose
    // end, the loop comes from the outline and the end has to be added back.
    if (!input.filled) {
        auto const tails = graph->GetExternalTails();
        for (auto const& tail : tails->GetCurves())
            outline->Add(tail);
    }
    return outline;
}

/// It takes over none of the shape's children. An image comes along as the fill of the style.
Kernel::Counted<Node> MakeReplacement(CurvesNode const& shape, Kernel::Counted<Geometry::PolyCurveDbl const> outline)
{
    auto const node = Kernel::MakeCounted<PolyCurveNode>(std::move(outline));
    node->SetUserDescription(shape.GetDescription());
    node->SetTransform(shape.GetTransform());
    node->SetMutableCurvesWindingOrderMode(Geometry::WindingOrderMode::EvenOdd);
    node->SetCompoundOperation(shape.GetCompoundOperation());
    ObjectStyle style;
    style.Set(shape);
    // Matches the change in place, where the contour offset becomes 0.
    style.ClearContour();
    style.Apply(*node);
    return node;
}

} // namespace

Shapes FindShapesToFill(Selection const& selection, bool removeInternalLines)
{
    Shapes shapes;
    for (auto const& node : selection.GetNodes()) {
        if (node->IsVisibleInDomain())
            AddShapes(*node, removeInternalLines, shapes);
    }
    // A shape may be selected along with its group.
    std::unordered_set<CurvesNode*> seen;
    // Keeps the first of each: A selected along with a group of A and B is collected as A, A, B
    // and leaves A, B.
    std::erase_if(shapes, [&](CurvesNode* shape) { return !seen.insert(shape).second; });
    return shapes;
}

std::optional<FillHolesCurveRecord> MakeFillHolesRecord(CurvesNode& shape, bool removeInternalLines, bool const* abort)
{
    auto const outline = MakeOutline(shape, removeInternalLines, abort);
    // The old curves and the contour offset are still unset here. The command notes them just
    // before it applies the record.
    if (outline && CachedInterfaceCast<MutableCurvesInterface>(&shape))
        return FillHolesCurveRecord{.node = &shape, .newCurves = outline};
    // A replacement needs a parent in which to take the shape's place.
    if (outline && shape.GetParent())
        return FillHolesCurveRecord{.node = &shape, .newNode = MakeReplacement(shape, outline)};
    return {};
}

} // namespace Commands
