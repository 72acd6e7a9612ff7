#pragma once

#include "platform/document/rendering/DynamicNodeRenderingEngine.h"
#include "raster/pipeline/SpanSource.h"

#include <deque>

namespace Raster {

/// Reads an engine's pixels, in any format. It draws a block when it is first read, and keeps the latest few.
class CORVANE_API NodeTileSource final : public SpanSource
{
public:
    static constexpr std::size_t MaxBlocks = 10;
    /// How often a block is drawn before broken hardware is given up on, with a Kernel::Exception.
    static constexpr int MaxAttempts = 3;

    /// Blocks lie on a grid from (0, 0), and are no larger than the engine's picture.
    NodeTileSource(DynamicNodeRenderingEngine const& engine, Kernel::SizeT<int> blockSize, bool const* abort = nullptr);

    ConstPixelSpan SpanRead(int x, int y, int count, PixelSpan const& scratch) override;

private:
    struct Block
    {
        Kernel::PointT<int> origin;
        DynamicBuffer pixels;
    };

    DynamicBuffer const& GetBlock(Kernel::PointT<int> origin);
    DynamicBuffer RenderBlock(Kernel::PointT<int> origin) const;

    DynamicNodeRenderingEngine const& m_engine;
    int m_width;
    int m_height;
    bool const* m_abort;
    std::deque<Block> m_blocks; ///< Oldest first.
};

} // namespace Raster
