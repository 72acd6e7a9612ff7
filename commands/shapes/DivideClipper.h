#pragma once

#include "platform/document/rendering/GraphInput.h"

namespace Commands {

/// Makes the graphs of a division, all with the same abort flag and progress.
struct GraphMaker
{
    using Graph = Geometry::CurveIntersectionGraph;

    bool const* abort = nullptr;
    Graph::ProgressReporter* reporter = nullptr;

    Kernel::Counted<Graph> Create(std::vector<GraphInput> inputs, Graph::BoolOpMethod method) const
    {
        return Graph::Create(std::move(inputs), method, abort, reporter);
    }
};

/// Cuts a shape's input down to what its clipping children leave visible. Everything is in spread space.
class DivideClipper
{
public:
    /// What becomes of an unfilled input that has clips.
    enum class Unfilled
    {
        Clear,
        KeepVisibleEdges,
    };

    explicit DivideClipper(GraphMaker const& graphs) : m_graphs(graphs) {}

    /// False after an abort, and when nothing is left: the input then has no curves. Where no graph can be made the
    /// input stays unclipped. An abort within a clipping group throws Kernel::AbortException.
    bool ApplyClips(Node const& node, GraphInput& input, Unfilled unfilled) const;

private:
    using Inputs = std::vector<GraphInput>;

    /// False when one of the clips covers nothing.
    bool CollectClips(Node const& node, Inputs& clips) const;
    void ClipArea(GraphInput& input, Inputs clips) const;
    void ClipEdges(GraphInput& input, Inputs clips) const;

    // For a group that serves as a clip. Each is false when it finds no outline at all.
    bool CompileGroup(Node const& group, GraphInput& input) const;
    bool AddGroupChildren(Node const& group, Inputs& members) const;
    bool CompileCurves(CurvesNode const& shape, GraphInput& input) const;

    GraphMaker m_graphs;
};

} // namespace Commands
