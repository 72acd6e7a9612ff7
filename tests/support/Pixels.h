#pragma once

#include "platform/raster/Transfer.h"

#include <gtest/gtest.h>

#include <functional>

/// Making and examining bitmaps of any format.
namespace Testing {

/// A pixel's samples in channel order, on the format's own scale. Floats hold every 16-bit value exactly.
using Pixel = std::vector<float>;
using Bitmap = Kernel::Counted<Raster::DynamicBitmap>;
using Painter = std::function<Pixel(int x, int y)>;

Bitmap MakeBitmap(Raster::Format format, int width, int height, Painter const& paint);
Bitmap MakeBitmap(Raster::Format format, int width, int height, Pixel const& everywhere);

/// Channel c holds v = (7x + 13y + xy + 50c) mod 256; v * 257 at 16 bits, and v / 256 as a float.
Bitmap MakePattern(Raster::Format format, int width, int height);
/// Random bytes, so that floats include infinities and NaNs.
Bitmap MakeNoise(Raster::Format format, int width, int height, unsigned seed = 1);

Pixel PixelAt(Raster::DynamicBitmap const& bitmap, int x, int y);
Pixel PixelAt(Raster::DynamicBuffer const& buffer, int x, int y);

/// The interleaved little-endian samples.
std::vector<std::byte> BytesOf(Raster::DynamicBitmap const& bitmap);

/// The checksum of zlib and PNG.
std::uint32_t Crc32(std::vector<std::byte> const& bytes);

/// Bit for bit. A failure names the first pixel that differs.
testing::AssertionResult SamePixels(Raster::DynamicBitmap const& actual, Raster::DynamicBitmap const& expected);
testing::AssertionResult HasPixels(Raster::DynamicBitmap const& actual, Painter const& expected);

bool HasReferencedTiles(Raster::DynamicBitmap const& bitmap);

inline bool Inside(Raster::PixelRect const& rect, int x, int y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

} // namespace Testing
