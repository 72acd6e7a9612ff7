/*
 * Cuts a shape's curves down by its clip children, using intersection graphs for the geometry.
 * ApplyClips is the way in: it gathers the clips with CollectClips, then hands a filled input to
 * ClipArea and an unfilled one to ClipEdges. Clips may be groups or have clips of their own, so
 * the helpers call ApplyClips again for the inner levels.
 */
#include "commands/shapes/DivideClipper.h"

#include "platform/document/GroupNode.h"
#include "platform/kernel/Abortable.h"
#include "platform/kernel/Cast.h"
#include "platform/kernel/Exception.h"

namespace Commands {
namespace {

using Graph = Geometry::CurveIntersectionGraph;

/// The outline is in spread space; an empty one clears the input.
void SetOutline(GraphInput& input, Kernel::Counted<Geometry::PolyCurveDbl const> const& outline)
{
    input.curves.clear();
    if (!outline->empty())
        input.curves.push_back({outline});
    // The curves are already in spread space, so keeping the input's former transform would apply
    // it twice.
    input.transform = Geometry::Transform::Identity();
    input.winding = Geometry::WindingOrderMode::EvenOdd;
}

} // namespace

bool DivideClipper::ApplyClips(Node const& node, GraphInput& input, Unfilled unfilled) const
{
    if (Kernel::IsAborted(m_graphs.abort))
        return false;
    Inputs clips;
    bool const covered = CollectClips(node, clips);
    // An abort in a nested call also makes CollectClips return false. Without this second check it
    // would pass for a clip that covers nothing, and the input would be cleared.
    if (Kernel::IsAborted(m_graphs.abort))
        return false;
    if (covered && clips.empty())
        return true;

    if (covered && input.filled)
        ClipArea(input, std::move(clips));
    else if (covered && unfilled == Unfilled::KeepVisibleEdges)
        ClipEdges(input, std::move(clips));
    else
        input.curves.clear();
    return !input.curves.empty();
}

bool DivideClipper::CollectClips(Node const& node, Inputs& clips) const
{
    for (auto const& child : node.GetChildren(NodeChildListType::Clip)) {
        if (!child->IsVisible())
            continue;
        GraphInput clip;
        if (auto const shape = CachedInterfaceCast<CurvesNode>(child)) {
            clip = MakeGraphInput(*shape, shape->GetBaseToSpreadTransform());
            // A clip without an outline is skipped and restricts nothing, unlike one that its own
            // clips cut away completely, which hides the whole input.
            if (clip.curves.empty())
                continue;
            if (!ApplyClips(*shape, clip, Unfilled::Clear))
                return false;
        } else if (!CachedInterfaceCast<LogicalNode>(child) || !CompileGroup(*child, clip)) {
            continue;
        }
        if (clip.curves.empty())
            return false;
        // Set only now, because in its own ApplyClips call this input is the one being cut, not a
        // clip.
        clip.role = Graph::Role::Clip;
        clips.push_back(std::move(clip));
    }
    return true;
}

void DivideClipper::ClipArea(GraphInput& input, Inputs clips) const
{
    // A copy goes in front of the clips, so the input is still intact if no graph can be made.
    clips.insert(clips.begin(), input);
    if (auto const graph = m_graphs.Create(std::move(clips), Graph::BoolOpMethod::Merge))
        SetOutline(input, graph->GetEnabledOutline());
}

void DivideClipper::ClipEdges(GraphInput& input, Inputs clips) const
{
    // The division below takes exactly one clip, so several are first merged into the front entry,
    // which keeps its clip role. The input is then number 0 and the clip number 1, as
    // DivideClippedEdges expects. ApplyClips has already dealt with an empty list.
    if (clips.size() > 1) {
        auto const merged = m_graphs.Create(clips, Graph::BoolOpMethod::Merge);
        if (!merged)
            return;
        SetOutline(clips.front(), merged->GetEnabledOutline());
    }
    if (auto const graph = m_graphs.Create({input, clips.front()}, Graph::BoolOpMethod::Divide))
        SetOutline(input, graph->DivideClippedEdges(0, 1));
}

bool DivideClipper::CompileGroup(Node const& group, GraphInput& input) const
{
    Inputs members;
    if (!AddGroupChildren(group, members))
        return false;
    auto const graph = m_graphs.Create(std::move(members), Graph::BoolOpMethod::Merge);
    // Thrown because the return value cannot express an abort: true without curves already stands
    // for a graph that could not be made.
    if (Kernel::IsAborted(m_graphs.abort))
        throw Kernel::AbortException();
    if (graph) {
        SetOutline(input, graph->GetEnabledOutline());
        // A merged outline is an area, so ApplyClips takes the ClipArea branch for the group's own
        // clips.
        input.filled = true;
        ApplyClips(group, input, Unfilled::KeepVisibleEdges);
    }
    return true;
}

bool DivideClipper::AddGroupChildren(Node const& group, Inputs& members) const
{
    bool found = false;
    for (auto const& child : group.GetChildren()) {
        if (!child->IsVisible())
            continue;
        GraphInput member;
        // A group with clips is compiled to one outline first, since its clips concern its own
        // content alone; other groups just add their children to the same list. A member that is
        // clipped away counts as found but is not added.
        if (auto const shape = CachedInterfaceCast<CurvesNode>(child))
            found |= CompileCurves(*shape, member);
        else if (CachedInterfaceCast<LogicalNode>(child))
            found |= child->HasChildren(NodeChildListType::Clip) ? CompileGroup(*child, member)
                                                                 : AddGroupChildren(*child, members);
        if (!member.curves.empty())
            members.push_back(std::move(member));
    }
    return found;
}

bool DivideClipper::CompileCurves(CurvesNode const& shape, GraphInput& input) const
{
    input = MakeGraphInput(shape, shape.GetBaseToSpreadTransform());
    if (input.curves.empty())
        return false;
    // A closed curve clips by its area even if the shape has no fill, so an unfilled rectangle
    // still works as a clip.
    input.filled |= std::ranges::any_of(input.curves.front().curve->GetCurves(), &Geometry::CurveDbl::IsClosed);
    ApplyClips(shape, input, Unfilled::KeepVisibleEdges);
    return true;
}

} // namespace Commands
