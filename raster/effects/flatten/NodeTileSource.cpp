/*
 * Serves spans of a drawn document from a small cache of blocks. SpanRead cuts a span at the block
 * edges and copies each piece from the block that GetBlock finds or has RenderBlock draw. The
 * engine and the abort flag are not owned, so both must outlive the source.
 */
#include "raster/effects/flatten/NodeTileSource.h"

#include "platform/raster/Hardware.h"
#include "raster/effects/flatten/FillBuffer.h"

namespace Raster {

NodeTileSource::NodeTileSource(DynamicNodeRenderingEngine const& engine, Kernel::SizeT<int> blockSize,
                               bool const* abort)
    : m_engine(engine), m_width(std::max(1, std::min(blockSize.width, engine.GetSettings().width))),
      m_height(std::max(1, std::min(blockSize.height, engine.GetSettings().height))), m_abort(abort)
{}

ConstPixelSpan NodeTileSource::SpanRead(int x, int y, int count, PixelSpan const& scratch)
{
    // With blocks 256 wide, 100 pixels from x = 200 come as 56 from column 200 of one block, then
    // 44 from column 0 of the next.
    for (int done = 0; done < count;) {
        int const column = (x + done) % m_width;
        int const row = y % m_height;
        int const length = std::min(count - done, m_width - column);
        auto const& block = GetBlock({x + done - column, y - row});
        auto const& format = block.GetFormatInfo();
        Deinterleave(format, block.GetPixel(column, row), scratch.Advanced(done * format.sampleSize), length);
        done += length;
    }
    return scratch;
}

// The reference lasts only until a later call evicts the block. A hit does not renew a block: the
// one drawn earliest goes first.
DynamicBuffer const& NodeTileSource::GetBlock(Kernel::PointT<int> origin)
{
    if (auto const held = std::ranges::find(m_blocks, origin, &Block::origin); held != m_blocks.end())
        return held->pixels;
    if (m_blocks.size() == MaxBlocks)
        m_blocks.pop_front();
    m_blocks.push_back({origin, RenderBlock(origin)});
    return m_blocks.back().pixels;
}

DynamicBuffer NodeTileSource::RenderBlock(Kernel::PointT<int> origin) const
{
    auto const& settings = m_engine.GetSettings();
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        // Each attempt starts on a new buffer, so nothing of a failed drawing shows through.
        DynamicBuffer block(m_width, m_height, settings.format);
        if (settings.whiteBackground)
            FillBufferFormatDispatch(block,
                                     DynamicPixel(Format::RGBA8, std::array<std::uint8_t, 4>{255, 255, 255, 255}));
        m_engine.Draw(block, origin, m_abort);
        // After an abort the block is returned as it is, perhaps half drawn, instead of being
        // tried again.
        if (!Hardware::GetHardwareBroken() || Kernel::IsAborted(m_abort))
            return block;
    }
    throw Kernel::Exception("The document cannot be drawn, because the graphics hardware keeps failing");
}

} // namespace Raster
