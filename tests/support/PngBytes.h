#pragma once

#include <cstdint>
#include <string>

/// PNG files made byte by byte, with what a test or a seed chooses in them.
namespace Testing {

std::string BigEndianWord(std::uint32_t value);

/// A whole chunk with its length and checksum.
std::string PngChunk(std::string const& typeAndData);

/// The signature and the header.
std::string PngStart(std::uint32_t width, std::uint32_t height, int depth, int colourType, int interlace = 0);

/// A zlib stream of the bytes, as small as zlib makes it.
std::string Deflate(std::string const& bytes);

/// A zlib stream of the bytes as literals in one block of deflate's fixed codes, as some encoders make it: nine bits
/// for each byte from 144 up.
std::string DeflateFixed(std::string const& bytes);

} // namespace Testing
