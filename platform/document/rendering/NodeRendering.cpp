// How each kind of node draws itself.

#include "platform/document/CompoundCurveNode.h"
#include "platform/document/RasterNode.h"
#include "platform/document/TextNode.h"
#include "platform/document/rendering/DynamicNodeRenderingEngine.h"
#include "platform/renderer/BitmapRenderTarget.h"
#include "platform/story/TextRenderer.h"

namespace {

Renderer::Paint GetPaint(CurvesNode const& node)
{
    return {node.GetBrushFillDescriptor(), node.GetPenFillDescriptor(), node.GetLineStyleDescriptor()};
}

} // namespace

// Pushes the transform and then the clips, draws, and undoes them in reverse order. Derived nodes
// change only RenderContent, so they need not deal with their own transform, visibility or clip
// nodes.
void Node::Render(Renderer::BitmapRenderTarget& target, NodeRenderOptions const& options) const
{
    auto const box = options.spreadBoxes.find(this);
    // A node that was not measured is never skipped for its box. The return comes before anything
    // is pushed, so an abort leaves the target's stacks balanced.
    if (!m_visible || target.IsAborted() || (box != options.spreadBoxes.end() && !target.Touches(box->second)))
        return;

    target.PushTransform(GetTransform());
    // Counted because hidden clip nodes push nothing, and the pops must match the pushes.
    int clips = 0;
    for (Node const* clip = GetFirstChild(NodeChildListType::Clip); clip; clip = clip->m_next) {
        if (clip->m_visible) {
            target.PushClip([&] { clip->Render(target, options); });
            ++clips;
        }
    }
    RenderContent(target, options);
    // The Main list is left to RenderContent, which may place it between other parts or, as for a
    // compound curve, not draw it.
    for (auto const list : AllChildLists) {
        if (list != NodeChildListType::Main && IsDrawn(list))
            RenderChildren(target, options, list);
    }
    while (clips-- > 0)
        target.PopClip();
    target.PopTransform();
}

void Node::RenderContent(Renderer::BitmapRenderTarget& target, NodeRenderOptions const& options) const
{
    RenderChildren(target, options);
}

void Node::RenderChildren(Renderer::BitmapRenderTarget& target, NodeRenderOptions const& options,
                          NodeChildListType list) const
{
    for (Node const* child = GetFirstChild(list); child; child = child->m_next)
        child->Render(target, options);
}

void CurvesNode::RenderContent(Renderer::BitmapRenderTarget& target, NodeRenderOptions const& options) const
{
    auto const outline = GetPresentationCurves();
    auto const draw = [&](Renderer::Paint const& paint) {
        target.DrawPolyCurve(outline, GetConstCurvesWindingOrderMode(), paint);
    };
    auto paint = GetPaint(*this);
    // Without children nothing has to go between fill and line, so one call draws both.
    if (!HasChildren()) {
        draw(paint);
        return;
    }

    // What a shape holds shows inside it, between its fill and a line in front.
    Renderer::Paint front;
    // The exchange takes the line style out of paint, so the first draw leaves the line to the
    // last one. A line behind the fill stays in paint instead, and front stays empty.
    if (paint.IsLineVisible() && !paint.lineStyle->GetDrawBehindFill())
        front = {nullptr, paint.lineFill, std::exchange(paint.lineStyle, nullptr)};
    draw(paint);
    target.PushClip([&] { draw({}); });
    RenderChildren(target, options);
    target.PopClip();
    // Drawn after the clip is popped, or the part of the line outside the outline would be cut
    // off.
    draw(front);
}

// Draws only the curves that the node presents as a whole; its children are not drawn one by one.
void CompoundCurveNode::RenderContent(Renderer::BitmapRenderTarget& target, NodeRenderOptions const&) const
{
    target.DrawPolyCurve(GetPresentationCurves(), GetConstCurvesWindingOrderMode(), GetPaint(*this));
}

// The frame's own fill and line lie at the back, then the text, then the children.
void TextNode::RenderContent(Renderer::BitmapRenderTarget& target, NodeRenderOptions const& options) const
{
    auto const paint = GetPaint(*this);
    if (paint.IsFillVisible() || paint.IsLineVisible())
        target.DrawPolyCurve(GetTextFrameAsCurves(), Geometry::WindingOrderMode::NonZero, paint);
    auto const known = options.composedFrames.find(this);
    // A frame that was not composed beforehand still draws, at the cost of composing it on this
    // call.
    auto const composed = known != options.composedFrames.end() ? known->second : MakeComposedFrame();
    Story::TextRenderer(target, *composed).Render();
    RenderChildren(target, options);
}

void RasterNode::RenderContent(Renderer::BitmapRenderTarget& target, NodeRenderOptions const& options) const
{
    target.DrawBitmap(*m_bitmap);
    RenderChildren(target, options);
}
