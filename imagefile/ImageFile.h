#pragma once

#include "platform/raster/DynamicBuffer.h"

#include <cstdint>
#include <filesystem>

/// Reading and writing pictures. Every failure is a Kernel::Exception that names the file, and a failed write leaves
/// no file behind.
namespace ImageFile {

/// Gives RGBA or IA at the file's depth, and at least 8 bits; samples are taken as they stand, whatever the gamma.
Raster::DynamicBuffer ReadPng(std::filesystem::path const& path);

/// Gives the values of a grey file as A8 or A16.
Raster::DynamicBuffer ReadPngMask(std::filesystem::path const& path);

/// Pictures of more than Raster::DynamicBase::MaxImagePixels pixels are refused before anything is allocated.

/// What a PNG may hold beside its pixels' compressed data: its chunks' headers and every other chunk. A chunk that
/// would pass it is refused once its header is read, before memory is taken for it, so that a file of endless chunks
/// costs no more than this. Text is skipped: no command reads it, and it could inflate to far more.
inline constexpr std::uint64_t MaxBytesBesidePixels = std::uint64_t{16} << 20;

/// What a PNG's compressed pixel data may hold once its rows are whole: the end of the stream needs a few bytes, and
/// what comes past it would be inflated for nothing. The rows themselves may take any number of bytes.
inline constexpr std::uint64_t MaxPixelBytesPastRows = std::uint64_t{64} << 10;

/// Throws what writing a file at the path would throw for the path alone, as for a missing folder or one that is
/// not a regular file, and leaves the path as it was.
void CheckCanCreate(std::filesystem::path const& path);

/// Takes RGBA8, RGBA16, IA8 and IA16.
void WritePng(std::filesystem::path const& path, Raster::DynamicBuffer const& image);

/// Raw files have no header: only interleaved little-endian samples.
Raster::DynamicBuffer ReadRaw(std::filesystem::path const& path, int width, int height, Raster::Format format);
void WriteRaw(std::filesystem::path const& path, Raster::DynamicBuffer const& image);

} // namespace ImageFile
