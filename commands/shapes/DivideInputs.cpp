/*
 * Collects what a division works on: curves from shapes and text, each paired with its source node
 * and style. AddShape clips a shape before adding it, while AddText adds the painted frame and
 * then renders the glyphs into a target that is given this collection. Add keeps the two lists in
 * step, so an index into one is valid for the other.
 */
#include "commands/shapes/DivideInputs.h"

#include "commands/shapes/TextCurvesRenderTarget.h"
#include "platform/document/ImageNode.h"
#include "platform/kernel/Cast.h"
#include "platform/story/TextRenderer.h"

namespace Commands {
namespace {

bool HoldsImage(Node const& shape)
{
    return std::ranges::any_of(shape.GetChildren(), [](Node const* child) {
        return child->IsVisible() && CachedInterfaceCast<ImageResourceInterface>(child);
    });
}

void SetLineFlags(GraphInput& input, LineStyleInterface const& line)
{
    // A visible line sets one flag, chosen by whether it is drawn behind the fill; an invisible
    // one sets neither.
    if (line.IsLineStyleVisible())
        (line.GetLineStyleDescriptor()->GetDrawBehindFill() ? input.lineBehind : input.lineInFront) = true;
}

DivideSourceRecord MakeSourceRecord(Node& node)
{
    DivideSourceRecord record{&node};
    record.style.Set(node);
    return record;
}

} // namespace

void DivideInputs::Add(GraphInput input, DivideSourceRecord source)
{
    inputs.push_back(std::move(input));
    sources.push_back(std::move(source));
}

void DivideInputs::AddShape(CurvesNode& shape, GraphMaker const& graphs)
{
    auto input = MakeGraphInput(shape, shape.GetBaseToSpreadTransform());
    if (input.curves.empty())
        return;
    // Has to be settled before ApplyClips, which cuts either the area or the edges depending on
    // it. A visible image child makes even a shape without a fill count as filled.
    input.filled = !shape.IsBrushFillNone() || HoldsImage(shape); // a transparent fill counts too
    SetLineFlags(input, shape);
    // Happens before the clipping, so a filled shape counts even if its clips then remove it
    // entirely.
    if (input.filled)
        noFilledShape = false;
    DivideClipper(graphs).ApplyClips(shape, input, DivideClipper::Unfilled::KeepVisibleEdges);
    if (!input.curves.empty())
        Add(std::move(input), MakeSourceRecord(shape));
}

void DivideInputs::AddText(TextNode& text)
{
    if ((!text.IsBrushFillNone() || text.IsLineStyleVisible()) && text.GetBaseBox() != Kernel::EmptyBox) {
        // Goes in ahead of the glyphs because the inputs run from the bottom up and the frame lies
        // beneath its text.
        GraphInput frame{.curves = {{text.GetTextFrameAsCurves()}},
                         .transform = text.GetBaseToSpreadTransform(),
                         .winding = text.GetConstCurvesWindingOrderMode(),
                         .filled = text.IsBrushFillVisible()};
        SetLineFlags(frame, text);
        Add(std::move(frame), MakeSourceRecord(text));
    }
    auto const composed = text.MakeComposedFrame();
    TextCurvesRenderTarget target(*this, text);
    Story::TextRenderer(target, *composed).Render();
}

} // namespace Commands
