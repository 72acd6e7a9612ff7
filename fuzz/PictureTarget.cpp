// The entry points for libFuzzer on PNG files as the host reads them. scripts/fuzz builds and runs it; its seeds are
// pictures whose text chunks inflate, whose data takes deflate's fixed codes, and an interlaced one.

#include "imagefile/ImageFile.h"
#include "platform/kernel/Exception.h"
#include "tests/support/PngBytes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

using namespace Testing;

std::filesystem::path g_input;

/// Grey samples from 0 to 255 in turn, each row with its filter byte, of every pass when interlaced.
std::string GreyRows(std::uint32_t width, std::uint32_t height, bool interlaced)
{
    constexpr std::uint32_t firstColumn[]{0, 4, 0, 2, 0, 1, 0}, firstRow[]{0, 0, 4, 0, 2, 0, 1},
        columnStep[]{8, 8, 4, 4, 2, 2, 1}, rowStep[]{8, 8, 8, 4, 4, 2, 2};
    std::string rows;
    for (int pass = 0; pass < (interlaced ? 7 : 1); ++pass) {
        auto const [column, row] = interlaced ? std::pair(firstColumn[pass], firstRow[pass]) : std::pair(0u, 0u);
        auto const [across, down] = interlaced ? std::pair(columnStep[pass], rowStep[pass]) : std::pair(1u, 1u);
        for (std::uint32_t y = row; y < height && width > column; y += down) {
            rows += '\0';
            for (std::uint32_t x = column; x < width; x += across)
                rows += static_cast<char>(x * 37 + y * 11);
        }
    }
    return rows;
}

void WriteSeeds(std::string const& folder)
{
    constexpr int grey = 0, adam7 = 1;
    auto const end = PngChunk("IEND");
    auto const inflating = Deflate(std::string(100'000, 't'));
    std::string const seeds[]{
        PngStart(7, 5, 8, grey) + PngChunk("IDAT" + Deflate(GreyRows(7, 5, false))) + end,
        PngStart(7, 5, 8, grey) + PngChunk("tEXt" + std::string("key\0value", 9)) +
            PngChunk("zTXt" + std::string("key\0\0", 5) + inflating) +
            PngChunk("iTXt" + std::string("key\0\1\0\0\0", 8) + inflating) +
            PngChunk("IDAT" + Deflate(GreyRows(7, 5, false))) + end,
        PngStart(40, 30, 8, grey) + PngChunk("IDAT" + DeflateFixed(GreyRows(40, 30, false))) + end,
        PngStart(9, 9, 8, grey, adam7) + PngChunk("IDAT" + DeflateFixed(GreyRows(9, 9, true))) + end,
    };
    int number = 0;
    for (auto const& seed : seeds)
        std::ofstream(folder + "/picture-" + std::to_string(++number), std::ios::binary) << seed;
}

} // namespace

/// With the arguments `--write-seeds FOLDER` the program does only that.
extern "C" int LLVMFuzzerInitialize(int* count, char*** arguments)
{
    if (*count == 3 && (*arguments)[1] == std::string_view("--write-seeds")) {
        WriteSeeds((*arguments)[2]);
        std::exit(EXIT_SUCCESS);
    }
    // The reader takes a path; each input is written to one of this process's own.
    std::string folder = (std::filesystem::temp_directory_path() / "corvane-fuzz-pictures-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        std::abort();
    g_input = std::filesystem::path(folder) / "input.png";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::ofstream(g_input, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<char const*>(data), static_cast<std::streamsize>(size));
    try {
        ImageFile::ReadPng(g_input);
    } catch (Kernel::Exception const&) {
        // Refused with its reason, as the host would say it.
    }
    return 0;
}
