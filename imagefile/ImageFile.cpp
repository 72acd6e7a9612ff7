#include "imagefile/ImageFile.h"

#include "platform/kernel/Stream.h"

#include <png.h>

#include <bit>
#include <cstring>
#include <optional>

namespace ImageFile {
namespace {

using Kernel::Bytes;
using Kernel::ByteSpan;
using Raster::DynamicBuffer;
using Raster::Format;
using Path = std::filesystem::path;

static_assert(std::endian::native == std::endian::little, "Samples are read and written as they lie in memory");

[[noreturn]] void Fail(Path const& path, std::string const& reason)
{
    throw Kernel::Exception(path.string() + ": " + reason);
}

void RequirePixelLimit(Path const& path, std::int64_t width, std::int64_t height)
{
    if (!DynamicBuffer::IsWithinPixelLimit(width, height))
        Fail(path, "the picture has " + DynamicBuffer::DescribePixelLimit(width, height));
}

void OpenToWrite(Kernel::File& file, Path const& path)
{
    if (!file.Open(path))
        Fail(path, "the file cannot be created: " + file.GetProblem());
}

void WriteFile(Path const& path, ByteSpan bytes)
{
    Kernel::File file;
    OpenToWrite(file, path);
    file.Write(bytes);
    if (!file.Close())
        Fail(path, "the file cannot be written: " + file.GetProblem());
}

/// Owns libpng's state for one file, and turns its long jumps into exceptions.
class PngSession
{
public:
    enum class Mode
    {
        Read,
        Write,
    };

    PngSession(Path path, Mode mode) : m_path(std::move(path)), m_mode(mode)
    {
        auto const create = mode == Mode::Read ? png_create_read_struct : png_create_write_struct;
        png = create(PNG_LIBPNG_VER_STRING, this, OnError, [](png_structp, char const*) {});
        info = png_create_info_struct(png);
    }

    ~PngSession()
    {
        if (m_mode == Mode::Read)
            png_destroy_read_struct(&png, &info, nullptr);
        else
            png_destroy_write_struct(&png, &info);
    }

    PngSession(PngSession const&) = delete;
    PngSession& operator=(PngSession const&) = delete;

    /// An error jumps out of `calls`, which therefore may hold nothing that has a destructor.
    template <class Calls>
    void Run(Calls const& calls)
    {
        if (!info)
            throw std::bad_alloc();
        if (setjmp(png_jmpbuf(png)))
            Fail(m_path, m_error);
        calls();
    }

    png_structp png = nullptr;
    png_infop info = nullptr;

private:
    static void OnError(png_structp png, char const* message)
    {
        static_cast<PngSession*>(png_get_error_ptr(png))->m_error = message;
        png_longjmp(png, 1);
    }

    Path m_path;
    Mode m_mode;
    std::string m_error;
};

/// A PNG as libpng reads it, with what it has read so far: the bytes of its compressed pixels, and the others.
struct PngInput
{
    Kernel::InFile file;
    std::uint64_t read = 0;
    std::uint64_t otherBytes = 0;
    /// The rows that libpng has yet to inflate, of every pass; unknown until the header is read.
    std::optional<std::uint64_t> rowsLeft;
    std::uint64_t pixelBytesPastRows = 0;

    /// Where the bytes read so far end in the chunk framing, which the reader follows as they pass.
    enum class Part
    {
        Signature,
        Header,
        Data,
        Checksum,
    };
    Part part = Part::Signature;
    std::uint64_t left = 8;
    std::uint8_t header[8] = {};
    bool inPixels = false;
    /// The first bytes of the header chunk's data: the width and the height.
    std::uint8_t size[8] = {};
    std::uint64_t sizeTaken = 0;

    void Follow(png_structp png, std::span<std::uint8_t const> bytes)
    {
        while (!bytes.empty()) {
            auto const taken = static_cast<std::size_t>(std::min<std::uint64_t>(left, bytes.size()));
            if (part == Part::Header)
                std::memcpy(header + 8 - left, bytes.data(), taken);
            if (part == Part::Data && IsChunk("IHDR") && sizeTaken < sizeof size) {
                auto const copied = std::min<std::size_t>(taken, sizeof size - sizeTaken);
                std::memcpy(size + sizeTaken, bytes.data(), copied);
                sizeTaken += copied;
            }
            if (part != Part::Data || !inPixels)
                otherBytes += taken;
            else if (rowsLeft == 0)
                pixelBytesPastRows += taken;
            bytes = bytes.subspan(taken);
            read += taken;
            if ((left -= taken) == 0)
                Advance(png);
        }
        if (pixelBytesPastRows > MaxPixelBytesPastRows) {
            m_reason = "the file holds more compressed pixel data than its rows need: more than the limit of " +
                       std::to_string(MaxPixelBytesPastRows) + " bytes (MaxPixelBytesPastRows) past them";
            Refuse(png);
        }
        RequireBesidePixels(png, otherBytes);
    }

private:
    static std::uint32_t GetWord(std::uint8_t const* bytes)
    {
        return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
    }

    bool IsChunk(char const (&type)[5]) const { return std::memcmp(header + 4, type, 4) == 0; }

    /// libpng's error jumps past the destructors of whatever is alive, so the reason is made whole here first.
    [[noreturn]] void Refuse(png_structp png) { png_error(png, m_reason.c_str()); }

    void RequireBesidePixels(png_structp png, std::uint64_t bytes)
    {
        if (bytes <= MaxBytesBesidePixels)
            return;
        m_reason = "the file holds more than the limit of " + std::to_string(MaxBytesBesidePixels) +
                   " bytes (MaxBytesBesidePixels) beside its pixels";
        Refuse(png);
    }

    /// Before libpng, which would refuse a side past its limit in words of its own.
    void RequireSides(png_structp png)
    {
        auto const width = GetWord(size), height = GetWord(size + 4);
        if (width <= DynamicBuffer::MaxDimension && height <= DynamicBuffer::MaxDimension)
            return;
        m_reason = "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                   ", more than the limit of " + std::to_string(DynamicBuffer::MaxDimension) +
                   " pixels a side (MaxDimension)";
        Refuse(png);
    }

    void Advance(png_structp png)
    {
        if (part == Part::Header) {
            left = GetWord(header);
            inPixels = IsChunk("IDAT");
            // What a chunk claims is refused before libpng takes memory for it. Pixel data it only streams.
            if (!inPixels && left + 4 > file.GetSize() - std::min(read, file.GetSize()))
                png_error(png, "the file ends too early");
            if (!inPixels)
                RequireBesidePixels(png, otherBytes + left + 4);
            part = Part::Data;
            if (left > 0)
                return;
        }
        if (part == Part::Data) {
            if (IsChunk("IHDR") && sizeTaken == sizeof size)
                RequireSides(png);
            part = Part::Checksum;
            left = 4;
            return;
        }
        part = Part::Header;
        left = 8;
    }

    std::string m_reason;
};

/// The file is read as libpng asks, so that nothing but the pixels is held, they only within the limit, and beside
/// them no more than their bound.
void ConsumeBytes(png_structp png, png_bytep data, std::size_t size)
{
    auto& input = *static_cast<PngInput*>(png_get_io_ptr(png));
    if (input.file.Read({data, size}) != size)
        png_error(png, "the file ends too early");
    input.Follow(png, {data, size});
}

/// How many rows libpng inflates, with those of each of the seven passes of an interlaced picture that has any.
std::uint64_t CountStoredRows(png_structp png, png_infop info)
{
    std::uint64_t const width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (png_get_interlace_type(png, info) == PNG_INTERLACE_NONE)
        return height;
    constexpr std::uint64_t firstColumn[]{0, 4, 0, 2, 0, 1, 0}, firstRow[]{0, 0, 4, 0, 2, 0, 1},
        rowStep[]{8, 8, 8, 4, 4, 2, 2};
    std::uint64_t rows = 0;
    for (int pass = 0; pass < 7; ++pass) {
        if (width > firstColumn[pass] && height > firstRow[pass])
            rows += (height - firstRow[pass] + rowStep[pass] - 1) / rowStep[pass];
    }
    return rows;
}

/// Called for each row that libpng has inflated, before it goes on to the end of the stream.
void CountRow(png_structp png, png_row_infop, png_bytep)
{
    auto& rowsLeft = static_cast<PngInput*>(png_get_io_ptr(png))->rowsLeft;
    if (rowsLeft > 0)
        --*rowsLeft;
}

void AppendBytes(png_structp png, png_bytep data, std::size_t size)
{
    auto& bytes = *static_cast<Bytes*>(png_get_io_ptr(png));
    bytes.insert(bytes.end(), data, data + size);
}

/// Reads the header and refuses a size beyond the dimensions that a bitmap may have.
void ReadHeader(png_structp png, png_infop info)
{
    png_set_user_limits(png, DynamicBuffer::MaxDimension, DynamicBuffer::MaxDimension);
    static constexpr png_byte text[] = "tEXt\0zTXt\0iTXt";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, text, 3);
    png_read_info(png, info);
}

/// Refuses a size that the file cannot fill, and asks for whole samples with alpha.
void BeginReading(png_structp png, png_infop info, std::uintmax_t fileSize)
{
    constexpr std::uintmax_t bestCompression = 1032; // The limit of the deflate format.
    if (png_get_rowbytes(png, info) * png_get_image_height(png, info) > fileSize * bestCompression)
        png_error(png, "the file is too short for the size that it claims");
    png_set_expand(png);
    png_set_add_alpha(png, Raster::FullValue<std::uint16_t>, PNG_FILLER_AFTER);
    png_set_swap(png);
    png_set_interlace_handling(png);
    png_set_read_user_transform_fn(png, CountRow);
    png_read_update_info(png, info);
}

} // namespace

DynamicBuffer ReadPng(Path const& path)
{
    PngInput input;
    if (!input.file.Open(path))
        Fail(path, "the file cannot be read: " + input.file.GetProblem());
    PngSession session(path, PngSession::Mode::Read);
    session.Run([&] {
        png_set_read_fn(session.png, &input, ConsumeBytes);
        ReadHeader(session.png, session.info);
    });
    // The expanded picture is allocated whole, so its size is bounded before the header's other claims are taken.
    RequirePixelLimit(path, png_get_image_width(session.png, session.info),
                      png_get_image_height(session.png, session.info));
    input.rowsLeft = CountStoredRows(session.png, session.info);
    session.Run([&] { BeginReading(session.png, session.info, input.file.GetSize()); });

    bool const deep = png_get_bit_depth(session.png, session.info) == 16;
    bool const colour = png_get_color_type(session.png, session.info) & PNG_COLOR_MASK_COLOR;
    DynamicBuffer image(static_cast<int>(png_get_image_width(session.png, session.info)),
                        static_cast<int>(png_get_image_height(session.png, session.info)),
                        colour ? (deep ? Format::RGBA16 : Format::RGBA8) : (deep ? Format::IA16 : Format::IA8));
    std::vector<png_bytep> rows;
    for (int y = 0; y < image.GetHeight(); ++y)
        rows.push_back(reinterpret_cast<png_bytep>(image.GetPixel(0, y)));
    session.Run([&] {
        png_read_image(session.png, rows.data());
        png_read_end(session.png, nullptr);
    });
    return image;
}

DynamicBuffer ReadPngMask(Path const& path)
{
    DynamicBuffer const grey = ReadPng(path);
    if (grey.GetFormat() != Format::IA8 && grey.GetFormat() != Format::IA16)
        Fail(path, "a mask must be a grey picture");
    DynamicBuffer mask(grey.GetWidth(), grey.GetHeight(), grey.GetFormatInfo().maskFormat);
    for (int y = 0; y < mask.GetHeight(); ++y) {
        for (int x = 0; x < mask.GetWidth(); ++x)
            std::memcpy(mask.GetPixel(x, y), grey.GetPixel(x, y), mask.GetFormatInfo().sampleSize);
    }
    return mask;
}

void CheckCanCreate(Path const& path)
{
    // The file that a write would begin with, removed again when it closes unwritten.
    Kernel::File file;
    OpenToWrite(file, path);
}

void WritePng(Path const& path, DynamicBuffer const& image)
{
    Raster::FormatInfo const& format = image.GetFormatInfo();
    bool const colour = format.format == Format::RGBA8 || format.format == Format::RGBA16;
    if (!colour && format.format != Format::IA8 && format.format != Format::IA16)
        Fail(path, "PNG cannot hold " + std::string(format.name) + " pixels");

    Bytes file;
    PngSession session(path, PngSession::Mode::Write);
    session.Run([&] {
        png_set_write_fn(session.png, &file, AppendBytes, [](png_structp) {});
        png_set_IHDR(session.png, session.info, image.GetWidth(), image.GetHeight(), format.sampleSize * 8,
                     colour ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_GRAY_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(session.png, session.info);
        png_set_swap(session.png);
        for (int y = 0; y < image.GetHeight(); ++y)
            png_write_row(session.png, reinterpret_cast<png_const_bytep>(image.GetPixel(0, y)));
        png_write_end(session.png, nullptr);
    });
    WriteFile(path, file);
}

DynamicBuffer ReadRaw(Path const& path, int width, int height, Format format)
{
    RequirePixelLimit(path, width, height);
    auto const expected = static_cast<std::uintmax_t>(width) * height * Raster::GetFormatInfo(format).PixelSize();
    auto const file = Kernel::File::Read(path, expected);
    if (!file.bytes && !file.problem.empty() && file.size <= expected)
        Fail(path, "the file cannot be read: " + file.problem);
    if (!file.bytes || file.size != expected)
        Fail(path, "the size and format need " + std::to_string(expected) + " bytes, not " + std::to_string(file.size));
    DynamicBuffer image(width, height, format);
    std::ranges::copy(std::as_bytes(std::span(*file.bytes)), image.GetBuffer().begin());
    return image;
}

void WriteRaw(Path const& path, DynamicBuffer const& image)
{
    auto const bytes = image.GetBuffer();
    WriteFile(path, {reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size()});
}

} // namespace ImageFile
