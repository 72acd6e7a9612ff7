#pragma once

#include "platform/kernel/Dispatch.h"
#include "platform/raster/DynamicBitmap.h"
#include "platform/raster/PixelSpan.h"

#include <unordered_map>

namespace Raster {

/// Finds pixels in a bitmap's tiles, and holds a reference on every tile that it has touched until it is released.
/// It belongs to one thread, and makes no test of positions: edges are its users' business.
template <class Bitmap>
class CORVANE_API TileCursor
{
public:
    using Span = std::conditional_t<std::is_const_v<Bitmap>, ConstPixelSpan, PixelSpan>;

    explicit TileCursor(Bitmap& bitmap) : m_bitmap(bitmap), m_format(bitmap.GetFormatInfo()) {}
    ~TileCursor() { ReleaseTiles(); }
    TileCursor(TileCursor const&) = delete;
    TileCursor& operator=(TileCursor const&) = delete;

    /// The pixels from a position inside the bitmap to GetTileRect().right.
    Span MoveTo(int x, int y)
    {
        auto const offset = Locate(x, y);
        return m_origin.Advanced(offset);
    }

    /// The part of the current tile that lies in the bitmap; (0, 0, 0, 0) when no tile is held.
    PixelRect const& GetTileRect() const { return m_tileRect; }

    void ReleaseTiles();

protected:
    /// Makes the position's tile the current one, and returns the position's offset in it.
    int Locate(int x, int y)
    {
        if (x < m_tileRect.left || x >= m_tileRect.right || y < m_tileRect.top || y >= m_tileRect.bottom)
            FetchTile(x, y);
        return (y - m_tileRect.top) * TileRowBytes + (x - m_tileRect.left) * m_format.sampleSize;
    }

    Bitmap& m_bitmap;
    FormatInfo const m_format;
    Span m_origin;

private:
    struct HeldTile
    {
        int column = 0;
        int row = 0;
        PixelRect rect;
        Span origin;
    };

    void FetchTile(int x, int y);

    PixelRect m_tileRect;
    std::unordered_map<int, HeldTile> m_held;
};

extern template class TileCursor<DynamicBitmap>;
extern template class TileCursor<DynamicBitmap const>;

/// Writes a bitmap, and reads back what it has written. Touching a tile makes it the bitmap's own.
using PixelAccessor = TileCursor<DynamicBitmap>;

/// Calls visit(pixels, x, y, count) for every row of the rectangle in every tile, with one parallel job for each tile.
template <class Bitmap, class Visitor>
void ForEachTileRow(Bitmap& bitmap, PixelRect const& rect, Visitor const& visit)
{
    auto const parts = CutOnGrid(rect, bitmap.GetFormatInfo().TileWidth(), TileHeight);
    Kernel::Dispatch::DispatchParallelFor(parts.size(), [&](unsigned long long index) {
        PixelRect const& part = parts[index];
        TileCursor<Bitmap> cursor(bitmap);
        for (int y = part.top; y < part.bottom; ++y)
            visit(cursor.MoveTo(part.left, y), part.left, y, part.Width());
    });
}

/// The edge policy by which positions outside a bitmap read zero. A policy may instead move the position inside.
struct Zero
{
    static bool Resolve(DynamicBase const& bitmap, int& x, int& y) { return bitmap.Contains(x, y); }
};

/// The edge policy by which positions outside a bitmap read the nearest pixel of its edge.
struct Repeat
{
    static bool Resolve(DynamicBase const& bitmap, int& x, int& y)
    {
        x = std::min(std::max(x, 0), bitmap.GetWidth() - 1);
        y = std::min(std::max(y, 0), bitmap.GetHeight() - 1);
        return x >= 0 && y >= 0; // An empty bitmap has no edge.
    }
};

/// Reads a bitmap. It may miss writes to a tile that it holds: to see those, read through the writer.
class ConstPixelAccessor : public TileCursor<DynamicBitmap const>
{
public:
    using TileCursor::TileCursor;

    /// One pixel, from any position. Sample must be the format's; channels that the format lacks are zero.
    template <class Sample, class Edge = Zero>
    std::array<Sample, MaxChannels> Read(int x, int y)
    {
        std::array<Sample, MaxChannels> pixel{};
        if (Edge::Resolve(m_bitmap, x, y)) {
            auto const index = Locate(x, y) / sizeof(Sample);
            for (int channel = 0; channel < MaxChannels && channel < m_format.channels; ++channel)
                pixel[channel] = m_origin.Get<Sample>(channel)[index];
        }
        return pixel;
    }

    /// As Read, for up to MaxSpanLength positions. It is much faster where neighbours in the list share a tile.
    template <class Sample, class Edge = Zero>
    void Gather(std::span<Kernel::PointT<int> const> positions, PixelSpan const& out)
    {
        constexpr unsigned tileWidth = TileRowBytes / sizeof(Sample);
        constexpr int nowhere = -1;
        int const count = static_cast<int>(positions.size());
        int tiles[MaxSpanLength];
        int indices[MaxSpanLength];
        for (int i = 0; i < count; ++i) {
            int x = positions[i].x;
            int y = positions[i].y;
            bool const inside = Edge::Resolve(m_bitmap, x, y);
            tiles[i] = inside ? y / TileHeight * DynamicBase::MaxDimension + x / tileWidth : nowhere;
            indices[i] = y % TileHeight * tileWidth + x % tileWidth;
        }

        for (int first = 0, end = 0; first < count; first = end) {
            int const tile = tiles[first];
            end = static_cast<int>(
                std::find_if(tiles + first, tiles + count, [=](int other) { return other != tile; }) - tiles);
            auto const part = out.Advanced(first * sizeof(Sample));
            if (tile == nowhere) {
                ClearSpan(m_format, part, end - first);
            } else {
                Locate(tile % DynamicBase::MaxDimension * tileWidth, tile / DynamicBase::MaxDimension * TileHeight);
                CopyFromTile<Sample>({indices + first, indices + end}, part);
            }
        }
    }

private:
    template <class Sample>
    void CopyFromTile(std::span<int const> indices, PixelSpan const& out) const
    {
        for (int channel = 0; channel < m_format.channels; ++channel) {
            Sample const* const from = m_origin.Get<Sample>(channel);
            Sample* const to = out.Get<Sample>(channel);
            for (std::size_t i = 0; i < indices.size(); ++i)
                to[i] = from[indices[i]];
        }
    }
};

/// A writer for use outside the pipeline, which otherwise sees to the delayed load and the device's copy.
class CORVANE_API PixelAccessorSession : public PixelAccessor
{
public:
    explicit PixelAccessorSession(DynamicBitmap& bitmap);
};

/// A reader for use outside the pipeline.
class CORVANE_API ConstPixelAccessorSession : public ConstPixelAccessor
{
public:
    explicit ConstPixelAccessorSession(DynamicBitmap const& bitmap, bool const* abort = nullptr);
};

} // namespace Raster
