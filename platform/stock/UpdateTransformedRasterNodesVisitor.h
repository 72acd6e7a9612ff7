#pragma once

#include "framework/SelectionCommand.h"
#include "platform/document/RasterNode.h"
#include "platform/renderer/BitmapRenderTarget.h"

/// Resamples a raster node so that its pixels are those of its parent's space: it looks the same, and all that is left
/// of its transform is a position in whole pixels. A second visit therefore finds nothing to do.
class CORVANE_API UpdateTransformedRasterNodesVisitor : public VisitorT<UpdateTransformedRasterNodesVisitor>,
                                                        public virtual Kernel::Countable
{
public:
    /// A node that would need more pixels than this, and more than it has, is left as it is: a few bytes of a
    /// transform can ask for any size.
    static constexpr double MaxPixels = 8192.0 * 8192;

    explicit UpdateTransformedRasterNodesVisitor(DocumentController const& controller);

    void Visit(Kernel::NonCounted<Kernel::Countable> object) { Translate(object); }
    void Receive(Kernel::NonCounted<RasterNode> node) const;

private:
    Renderer::BitmapRenderTarget::Settings m_settings;
};
