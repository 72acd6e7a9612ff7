/*
 * Measures the boxes below a root and composes its text once, on construction, so that each Draw
 * can render a block of pixels from what is kept.
 */
#include "platform/document/DynamicNodeRenderingEngine.h"

#include "platform/kernel/Cast.h"

DynamicNodeRenderingEngine::DynamicNodeRenderingEngine(Kernel::Counted<Node const> root, Settings settings)
    : m_root(std::move(root)), m_settings(std::move(settings)), m_options{m_root->MeasureSpreadVisibleBoxes()}
{
    for (auto const& [node, box] : m_options.spreadBoxes) {
        if (auto const* const text = CachedInterfaceCast<TextNode>(node))
            EnsureTextComposed(*text);
    }
}

void DynamicNodeRenderingEngine::EnsureTextComposed(TextNode const& text)
{
    if (m_options.composedFrames.contains(&text))
        return;
    auto const story = text.MakeComposedStory();
    std::size_t index = 0;
    // One story serves its whole flow: for frames A, B and C, meeting B first enters A as 0, B as
    // 1 and C as 2, and A and C then return early.
    for (TextNode const* frame : text.GetFlowFrames())
        m_options.composedFrames[frame] = {story, index++};
}

void DynamicNodeRenderingEngine::Draw(Raster::DynamicBuffer& block, Kernel::PointT<int> origin, bool const* abort) const
{
    // The origin is in pixels, as it is subtracted after scaling: at scale 2 with origin x 100,
    // spread x 60 lands on 120, then on 20.
    auto const toBlock = Geometry::Transform::Translation(-origin.x, -origin.y) * m_settings.spreadToPixels;
    Renderer::BitmapRenderTarget target(block, toBlock, m_settings.target);
    target.SetAbortPointer(abort);
    target.PushTransform(m_root->GetLocalToSpreadTransform());
    m_root->Render(target, m_options);
}
