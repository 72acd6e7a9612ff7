/*
 * Divides the collected inputs along their intersections and turns the resulting areas and edges
 * into nodes. BuildResults runs the graph, decides what happens to loose edges and passes each
 * result to AddPieces with the record of the input it came from. MakeNode gives a piece its
 * source's transform and style, and areas also receive copies of the source's children. If filled
 * shapes yield no areas, a second division may treat them as outlines.
 */
#include "commands/shapes/DivideResults.h"

#include "platform/document/CompoundCurveNode.h"
#include "platform/document/GroupNode.h"
#include "platform/kernel/Cast.h"

namespace Commands {
namespace {

using Graph = Geometry::CurveIntersectionGraph;

enum class Edges
{
    Dropped,
    Unfilled,
    WithFill,
};

Kernel::Counted<Node> MakeNode(Geometry::PolyCurveDbl const& spreadCurves, DivideSourceRecord const& record)
{
    auto const curves = spreadCurves.Clone();
    // The curves arrive in spread space, but the node gets the source's transform on the next
    // lines. Converting them to base space first keeps the piece where it was. This is done on a
    // clone, as the result's curves are const.
    curves->ApplyTransform(record.source->GetSpreadToBaseTransform());
    auto const node = Kernel::MakeCounted<PolyCurveNode>(curves);
    node->SetTransform(record.source->GetTransform());
    record.style.Apply(*node);
    return node;
}

/// Leaves out what the outline of the piece already holds: clips, and the members of a compound shape.
void CopyChildren(Node const& source, Node& piece)
{
    if (CachedInterfaceCast<CompoundCurveNode>(&source))
        return;
    for (auto const list : AllChildLists) {
        for (auto const& child : source.GetChildren(list)) {
            bool const isGeometry = CachedInterfaceCast<CurvesNode>(child) || CachedInterfaceCast<LogicalNode>(child);
            // A clip child that is neither a shape nor a group is still copied, as are shapes in
            // the other lists.
            if (list != NodeChildListType::Clip || !isGeometry)
                piece.AddChildBack(list, child->Clone());
        }
    }
}

void AddPieces(Graph::DividedResult const& result, DivideSourceRecord record, Edges edges,
               std::vector<DividePiece>& pieces)
{
    auto anchor = record.source;
    // Each piece is paired with the node before it, starting with the source. Source S with areas
    // A and B and edge E gives the pairs (A, S), (B, A) and (E, B).
    auto const add = [&](Kernel::Counted<Node> const& node) { pieces.push_back({node, std::exchange(anchor, node)}); };
    for (auto const& area : result.areas) {
        auto const node = MakeNode(*area, record);
        CopyChildren(*record.source, *node);
        add(node);
    }
    if (edges == Edges::Dropped)
        return;
    // Comes after the areas, which keep their fill. The record is passed by value, so the
    // collected style does not change.
    if (edges == Edges::Unfilled)
        record.style.ClearFill();
    for (auto const& edge : result.edges)
        add(MakeNode(Geometry::PolyCurveDbl(*edge), record));
}

/// False when no graph can be made.
bool DivideAsOutlines(std::vector<GraphInput> inputs, GraphMaker const& graphs, Graph::DividedResults& results)
{
    for (auto& input : inputs)
        input.filled = false;
    auto const graph = graphs.Create(std::move(inputs), Graph::BoolOpMethod::Divide);
    // The first division may have left entries, and these must not mix with the new ones.
    results.clear();
    if (graph)
        graph->Divide(results);
    return graph;
}

} // namespace

std::optional<std::vector<DividePiece>> BuildResults(DivideInputs const& collected, bool retainAll,
                                                     GraphMaker const& graphs)
{
    std::vector<DividePiece> pieces;
    // An empty list means that there was nothing to divide. No value at all means that no graph
    // could be made or that the division gave no pieces.
    if (collected.inputs.empty())
        return pieces;
    auto const graph = graphs.Create(collected.inputs, Graph::BoolOpMethod::Divide);
    if (!graph)
        return {};

    Graph::DividedResults results;
    // With a filled square and an open line, loose edges are dropped unless retainAll is set. With
    // open, unfilled lines alone they are kept, as there would be nothing else to show.
    auto edges = retainAll || collected.noFilledShape ? Edges::Unfilled : Edges::Dropped;
    if (!graph->Divide(results) && !collected.noFilledShape && graph->GetTopNodeCount() == collected.inputs.size()) {
        // Filled shapes that enclose nothing are lines in all but name.
        if (!DivideAsOutlines(collected.inputs, graphs, results))
            return {};
        edges = Edges::WithFill;
    }
    for (auto const& [index, result] : results)
        AddPieces(result, collected.sources[index], edges, pieces);
    if (pieces.empty())
        return {};
    return pieces;
}

} // namespace Commands
