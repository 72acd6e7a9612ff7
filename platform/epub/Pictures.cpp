/*
 * Tells PNG, JPEG, GIF and SVG apart and checks that the content holds together far enough for a
 * reader to size it. ClaimPictureType goes by signatures, so a truncated file can still get a
 * type; IsWholePicture then takes a format and the content and runs that format's own check. PNG
 * goes through libpng and SVG through expat, while JPEG and GIF are walked by hand over a view
 * that leaves bounds to its callers. Damaged content is answered with false, and no state outlives
 * a call.
 */
#include "platform/epub/Pictures.h"

#include <expat.h>
#include <png.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace EPub {
namespace {

/// Reads bytes at positions that the caller has checked.
class Bytes
{
public:
    explicit Bytes(std::string_view content) : m_content(content) {}

    std::size_t size() const { return m_content.size(); }
    // The cast goes through unsigned char because a plain char may be signed: the byte 0xFF must
    // read as 255 and not as a huge number, or the shifts and comparisons below would fail.
    unsigned operator[](std::size_t at) const { return static_cast<unsigned char>(m_content[at]); }
    // The bytes 0x01 0x2C give 300 here and 0x2C01 in the little-endian form. JPEG stores its
    // numbers this way, GIF the other.
    unsigned BigEndian16(std::size_t at) const { return (*this)[at] << 8 | (*this)[at + 1]; }
    unsigned LittleEndian16(std::size_t at) const { return (*this)[at] | (*this)[at + 1] << 8; }
    // A view of the same memory, not a copy, so it holds only as long as the content does.
    Bytes Part(std::size_t at, std::size_t count) const { return Bytes(m_content.substr(at, count)); }

private:
    std::string_view m_content;
};

/// Reading stops before the first pixels: the header chunks are all read and their checksums checked.
bool IsWholePng(std::string_view content)
{
    png_image image{.version = PNG_IMAGE_VERSION};
    bool const read = png_image_begin_read_from_memory(&image, content.data(), content.size()) != 0;
    // Only the header is read and no finishing call follows, so the reader's memory has to be
    // released here, whatever the result.
    png_image_free(&image);
    return read;
}

namespace Jpeg {

constexpr unsigned Marker = 0xFF, StartOfImage = 0xD8, EndOfImage = 0xD9, StartOfScan = 0xDA, Quantisation = 0xDB,
                   Huffman = 0xC4, Arithmetic = 0xCC, Reserved = 0xC8, FirstRestart = 0xD0, LastRestart = 0xD7,
                   Temporary = 0x01, FirstFrame = 0xC0, LastFrame = 0xCF;
/// Baseline, extended and progressive Huffman coding of 8-bit samples: the frames that every reader decodes.
constexpr unsigned ShownFrames[] = {0xC0, 0xC1, 0xC2};
constexpr unsigned Precision = 8, MaxComponents = 4, MaxSampling = 4, MaxTable = 3, TableSize = 64, CodeLengths = 16,
                   MaxCodes = 256;

// Checks a frame header, given without its length field. It also hands back the number of
// components, which the scan header is later measured against.
bool IsWholeFrame(Bytes const& frame, unsigned& components)
{
    constexpr std::size_t fixed = 6, perComponent = 3;
    // After the precision come the height at 1 and the width at 3. The size is tested first so
    // that the reads up to byte 5 stay inside the segment.
    if (frame.size() < fixed || frame[0] != Precision || frame.BigEndian16(1) == 0 || frame.BigEndian16(3) == 0)
        return false;
    components = frame[5];
    // The size must match exactly: three components need 6 + 3 · 3 = 15 bytes.
    if (components == 0 || components > MaxComponents || frame.size() != fixed + perComponent * components)
        return false;
    for (std::size_t at = fixed; at < frame.size(); at += perComponent) {
        // One byte holds both sampling factors: 0x21 is 2 across and 1 down. Either being 0 would
        // leave the component without samples.
        unsigned const horizontal = frame[at + 1] >> 4, vertical = frame[at + 1] & 0xF;
        if (horizontal == 0 || horizontal > MaxSampling || vertical == 0 || vertical > MaxSampling ||
            frame[at + 2] > MaxTable)
            return false;
    }
    return true;
}

// One segment may hold several tables back to back, each with its own leading byte, so the walk
// must land exactly on the segment's end.
bool IsWholeQuantisation(Bytes const& tables)
{
    for (std::size_t at = 0; at < tables.size();) {
        unsigned const precision = tables[at] >> 4, destination = tables[at] & 0xF;
        if (precision > 1 || destination > MaxTable)
            return false;
        // A table of 8-bit values takes 1 + 64 = 65 bytes, one of 16-bit values 1 + 128 = 129.
        at += 1 + TableSize * (precision + 1);
        if (at > tables.size())
            return false;
    }
    return true;
}

// Like the quantisation tables, these may follow each other in one segment. Their length is not
// fixed but follows from the counts at their head.
bool IsWholeHuffman(Bytes const& tables)
{
    for (std::size_t at = 0; at < tables.size();) {
        unsigned const tableClass = tables[at] >> 4, destination = tables[at] & 0xF;
        // The sixteen counts must lie inside the segment before they are summed below.
        if (tableClass > 1 || destination > MaxTable || at + 1 + CodeLengths > tables.size())
            return false;
        unsigned codes = 0;
        for (unsigned length = 0; length < CodeLengths; ++length)
            codes += tables[at + 1 + length];
        // The counts say how many codes there are of each length, and one byte follows for each
        // code. With 12 codes a table takes 1 + 16 + 12 = 29 bytes.
        at += 1 + CodeLengths + codes;
        if (codes > MaxCodes || at > tables.size())
            return false;
    }
    return true;
}

// A scan may carry fewer components than the frame but not more. For three of them the header has
// 1 + 2 · 3 + 3 = 10 bytes.
bool IsWholeScanHeader(Bytes const& scan, unsigned frameComponents)
{
    constexpr std::size_t perComponent = 2, spectralAndApproximation = 3;
    if (scan.size() == 0)
        return false;
    unsigned const components = scan[0];
    return components > 0 && components <= frameComponents &&
           scan.size() == 1 + perComponent * components + spectralAndApproximation;
}

/// Walks the segments up to the first scan, as a decoder does before it reads any sample.
bool IsWhole(Bytes const& bytes)
{
    if (bytes.size() < 2 || bytes[0] != Marker || bytes[1] != StartOfImage)
        return false;
    bool hasFrame = false;
    unsigned components = 0;
    // Starts after the two bytes of the start marker. Each pass consumes at least a marker, so the
    // walk ends on damaged content too.
    for (std::size_t at = 2;;) {
        if (at >= bytes.size() || bytes[at] != Marker)
            return false;
        while (at < bytes.size() && bytes[at] == Marker)
            ++at; // fill bytes
        if (at >= bytes.size())
            return false;
        unsigned const marker = bytes[at++];
        // This marker stands alone, without a length, so the next one follows directly.
        if (marker == Temporary)
            continue;
        // None of these may stand between the header segments, and none has a length to skip by.
        // The last test makes sure that the two length bytes can be read.
        if (marker == 0 || marker == StartOfImage || marker == EndOfImage ||
            (marker >= FirstRestart && marker <= LastRestart) || at + 2 > bytes.size())
            return false;
        // The length counts its own two bytes: 17 means 15 bytes of content, and anything below 2
        // would make the subtraction below wrap around.
        std::size_t const length = bytes.BigEndian16(at);
        if (length < 2 || at + length > bytes.size())
            return false;
        auto const segment = bytes.Part(at + 2, length - 2);
        at += length;
        // Frame markers share their range with three others, which are taken out: 0xC0 to 0xCF
        // without 0xC4, 0xC8 and 0xCC.
        bool const isFrame = marker >= FirstFrame && marker <= LastFrame && marker != Huffman && marker != Reserved &&
                             marker != Arithmetic;
        if (isFrame) {
            // A second frame is refused, and so is a coding outside ShownFrames, even if the file
            // is otherwise well-formed.
            if (hasFrame || std::ranges::count(ShownFrames, marker) == 0 || !IsWholeFrame(segment, components))
                return false;
            hasFrame = true;
        } else if ((marker == Quantisation && !IsWholeQuantisation(segment)) ||
                   (marker == Huffman && !IsWholeHuffman(segment))) {
            return false;
        } else if (marker == StartOfScan) {
            // The component count is set by now, because a scan before any frame fails on
            // hasFrame. The samples after the header are not looked at.
            return hasFrame && IsWholeScanHeader(segment, components);
        }
    }
}

} // namespace Jpeg

namespace Gif {

constexpr std::size_t ScreenDescriptorEnd = 13, FlagsAt = 10, ImageDescriptorSize = 9;
constexpr unsigned HasColourTable = 0x80, ColourTableBits = 0x07, Extension = 0x21, ImageSeparator = 0x2C,
                   MinCodeSize = 2, MaxCodeSize = 8;

// The low three bits give the size as a power of two: 0x80 means 2 colours in 6 bytes, 0x87 means
// 256 colours in 768. Without the top bit there is no table to skip.
std::size_t GetColourTableSize(unsigned flags)
{
    constexpr std::size_t bytesPerColour = 3;
    return flags & HasColourTable ? bytesPerColour << ((flags & ColourTableBits) + 1) : 0;
}

/// Reads up to the first picture's descriptor and its first data byte, as a decoder does to size it.
bool IsWhole(std::string_view content)
{
    Bytes const bytes(content);
    if (bytes.size() < ScreenDescriptorEnd || !(content.starts_with("GIF87a") || content.starts_with("GIF89a")))
        return false;
    for (std::size_t at = ScreenDescriptorEnd + GetColourTableSize(bytes[FlagsAt]); at < bytes.size();) {
        unsigned const block = bytes[at++];
        if (block == ImageSeparator) {
            // Counted from after the separator, the width is at 4, the height at 6 and the flags
            // are the ninth and last byte.
            if (at + ImageDescriptorSize > bytes.size() || bytes.LittleEndian16(at + 4) == 0 ||
                bytes.LittleEndian16(at + 6) == 0)
                return false;
            unsigned const flags = bytes[at + ImageDescriptorSize - 1];
            at += ImageDescriptorSize + GetColourTableSize(flags);
            // Past the optional local table, the code size comes first and then the data, of which
            // at least one byte must exist.
            return at + 1 < bytes.size() && bytes[at] >= MinCodeSize && bytes[at] <= MaxCodeSize;
        }
        // Anything else ends the walk, including the end of the file, so a GIF without a picture
        // is refused.
        if (block != Extension)
            return false;
        ++at; // its label
        // An extension is a chain of blocks, each led by its length, up to a length of 0. A length
        // that points past the end stops both loops, and the answer is false.
        while (at < bytes.size() && bytes[at] != 0)
            at += 1 + bytes[at];
        ++at; // the block's end
    }
    return false;
}

} // namespace Gif

namespace Svg {

constexpr char NameSeparator = '|';
// Expat joins namespace and local name with the separator, so the root matches whatever prefix the
// document gives it.
constexpr std::string_view Root = "http://www.w3.org/2000/svg|svg";

// Shared with the parser's callbacks through a plain pointer. The encoding counts as Unicode until
// a declaration says otherwise, since a document may have none.
struct State
{
    bool rootSeen = false;
    bool isSvg = false;
    bool isUnicode = true;
};

bool IsUnicodeName(char const* encoding)
{
    // Lowers ASCII letters alone, so the result does not depend on the locale.
    auto const lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    std::string name(encoding);
    std::ranges::transform(name, name.begin(), lower);
    return name == "utf-8" || name == "utf-16";
}

/// A well-formed XML document in UTF-8 or UTF-16 whose root is an SVG element. No entity is fetched.
bool IsWhole(std::string_view content)
{
    // Expat takes the length as an int, and the cast below must not cut it.
    if (content.size() > INT_MAX)
        return false;
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> const parser(
        XML_ParserCreateNS(nullptr, NameSeparator), XML_ParserFree);
    if (!parser)
        return false;
    State state;
    XML_SetUserData(parser.get(), &state);
    XML_SetXmlDeclHandler(parser.get(), [](void* data, XML_Char const*, XML_Char const* encoding, int) {
        static_cast<State*>(data)->isUnicode = !encoding || IsUnicodeName(encoding);
    });
    XML_SetStartElementHandler(parser.get(), [](void* data, XML_Char const* name, XML_Char const**) {
        auto& state = *static_cast<State*>(data);
        // The exchange yields the old value, so the first element decides and nested ones change
        // nothing.
        if (!std::exchange(state.rootSeen, true))
            state.isSvg = name == Root;
    });
    // The final flag tells expat that no more content comes, which makes an unclosed element an
    // error.
    bool const parsed =
        XML_Parse(parser.get(), content.data(), static_cast<int>(content.size()), XML_TRUE) == XML_STATUS_OK;
    return parsed && state.isSvg && state.isUnicode;
}

} // namespace Svg

} // namespace

std::optional<PictureType> ClaimPictureType(std::string_view content)
{
    using enum PictureType::Format;
    if (content.starts_with("\x89PNG"))
        return PictureType{Png, "png", "image/png"};
    if (content.starts_with("\xFF\xD8\xFF"))
        return PictureType{Jpeg, "jpg", "image/jpeg"};
    if (content.starts_with("GIF8"))
        return PictureType{Gif, "gif", "image/gif"};
    // The tag is searched for everywhere because a declaration or comments may precede it. This
    // test comes last, so that a binary picture that happens to contain these bytes keeps its own
    // type.
    if (content.find("<svg") != std::string_view::npos)
        return PictureType{Svg, "svg", "image/svg+xml"};
    return std::nullopt;
}

bool IsWholePicture(PictureType::Format format, std::string_view content)
{
    switch (format) {
    case PictureType::Format::Png:
        return IsWholePng(content);
    case PictureType::Format::Jpeg:
        return Jpeg::IsWhole(Bytes(content));
    case PictureType::Format::Gif:
        return Gif::IsWhole(content);
    case PictureType::Format::Svg:
        return Svg::IsWhole(content);
    }
    // Reached only by a value outside the enumeration.
    return false;
}

} // namespace EPub
