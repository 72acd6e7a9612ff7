/*
 * Writes PNG and zlib data as strings of raw bytes, so that a caller can choose header values and
 * compressed contents freely. PngStart builds on PngChunk, which adds length and checksum, and
 * numbers go through BigEndianWord. Header values are not checked, so invalid ones are written as
 * given.
 */
#include "tests/support/PngBytes.h"

#include <zlib.h>

namespace Testing {

std::string PngStart(std::uint32_t width, std::uint32_t height, int depth, int colourType, int interlace)
{
    // The braces make a string from a list of characters, which keeps the zero bytes. The two
    // fixed zeros are the compression and filter methods.
    return "\x89PNG\r\n\x1a\n" + PngChunk("IHDR" + BigEndianWord(width) + BigEndianWord(height) +
                                          std::string{static_cast<char>(depth), static_cast<char>(colourType), 0, 0,
                                                      static_cast<char>(interlace)});
}

std::string Deflate(std::string const& bytes)
{
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    // With room for the worst case, a single call with Z_FINISH can write the whole stream; the
    // excess is cut off afterwards.
    std::string compressed(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
    stream.avail_out = static_cast<uInt>(compressed.size());
    deflate(&stream, Z_FINISH);
    compressed.resize(stream.total_out);
    deflateEnd(&stream);
    return compressed;
}

std::string DeflateFixed(std::string const& bytes)
{
    std::string stream = "\x78\x01";
    std::uint32_t bits = 0;
    int count = 0;
    auto const put = [&](std::uint32_t value, int length) {
        // New bits go above those still waiting, and whole bytes leave from the low end, so fewer
        // than eight wait between calls.
        bits |= value << count;
        for (count += length; count >= 8; count -= 8, bits >>= 8)
            stream += static_cast<char>(bits & 0xff);
    };
    // Codes go from their most significant bit, the rest from their least.
    auto const code = [&](std::uint32_t value, int length) {
        for (int bit = length - 1; bit >= 0; --bit)
            put(value >> bit & 1, 1);
    };
    constexpr std::uint32_t lastBlock = 1, fixedCodes = 1;
    put(lastBlock, 1);
    put(fixedCodes, 2);
    for (char const each : bytes) {
        auto const byte = static_cast<std::uint8_t>(each);
        // Byte 65 becomes 0x71 in eight bits, and byte 200 becomes 0x1C8 in nine.
        if (byte < 144)
            code(0x30 + byte, 8);
        else
            code(0x190 + byte - 144, 9);
    }
    code(0, 7); // The block's end.
    // The checksum must start on a whole byte, so the last one is filled up with zeros.
    if (count > 0)
        put(0, 8 - count);
    return stream + BigEndianWord(static_cast<std::uint32_t>(
                        adler32(1, reinterpret_cast<Bytef const*>(bytes.data()), static_cast<uInt>(bytes.size()))));
}

std::string BigEndianWord(std::uint32_t value)
{
    return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
                       static_cast<char>(value)};
}

std::string PngChunk(std::string const& typeAndData)
{
    std::uint32_t crc = 0xffffffff;
    for (char const byte : typeAndData) {
        crc ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    // The checksum covers the four letters of the type but the length does not, so "IEND" alone
    // has length 0. The argument must hold at least those four.
    return BigEndianWord(static_cast<std::uint32_t>(typeAndData.size() - 4)) + typeAndData + BigEndianWord(~crc);
}

} // namespace Testing
