#include "platform/document/DynamicNodeRenderingEngine.h"

DynamicNodeRenderingEngine::DynamicNodeRenderingEngine(Kernel::Counted<Node const> root, Settings settings)
    : m_root(std::move(root)), m_settings(std::move(settings)), m_options{m_root->MeasureSpreadVisibleBoxes()}
{}

void DynamicNodeRenderingEngine::Draw(Raster::DynamicBuffer& block, Kernel::PointT<int> origin, bool const* abort) const
{
    auto const toBlock = Geometry::Transform::Translation(-origin.x, -origin.y) * m_settings.spreadToPixels;
    Renderer::BitmapRenderTarget target(block, toBlock, m_settings.target);
    target.SetAbortPointer(abort);
    target.PushTransform(m_root->GetLocalToSpreadTransform());
    m_root->Render(target, m_options);
}
