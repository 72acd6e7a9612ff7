/*
 * Builds one outline from the visible curve children. The graph divides their outlines into areas,
 * the callback decides for each area whether it is inside, and the outline of the enabled areas is
 * returned.
 */
#include "platform/document/CompoundCurveNode.h"

#include "platform/document/rendering/GraphInput.h"
#include "platform/kernel/Cast.h"

CORVANE_REGISTER(CompoundCurveNode, "@CCv"_tag);

namespace {

using Graph = Geometry::CurveIntersectionGraph;

bool Combine(bool below, CompoundOperation operation, bool member)
{
    switch (operation) {
    case CompoundOperation::Add:
        return below || member;
    case CompoundOperation::Subtract:
        return below && !member;
    case CompoundOperation::Intersect:
        return below && member;
    case CompoundOperation::Xor:
        break;
    }
    return below != member;
}

} // namespace

Kernel::Counted<Geometry::PolyCurveDbl const> CompoundCurveNode::GetPresentationCurves() const
{
    std::vector<GraphInput> inputs;
    std::vector<CompoundOperation> operations;
    for (auto const& child : GetChildren()) {
        if (auto const member = CachedInterfaceCast<CurvesNode>(child); member && member->IsVisible()) {
            // Both vectors grow together, because a number in a cover indexes the operations too.
            inputs.emplace_back(MakeGraphInput(*member, member->GetTransform())).filled = true;
            operations.push_back(member->GetCompoundOperation());
        }
    }
    auto const graph = Graph::Create(std::move(inputs), Graph::BoolOpMethod::Divide);
    if (!graph)
        return nullptr;
    graph->EnableAreas([&](Graph::Cover const& cover) {
        bool inside = false;
        // Runs from the lowest member up, starting outside. With Add then Subtract, an area under
        // both goes false, true, false; a lowest member that subtracts or intersects leaves
        // nothing.
        for (unsigned i = 0; i < operations.size(); ++i)
            inside = Combine(inside, operations[i], std::ranges::binary_search(cover, i));
        return inside;
    });
    return graph->GetEnabledOutline();
}
