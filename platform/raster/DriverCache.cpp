#include "platform/raster/DriverCache.h"

#include "platform/kernel/Environment.h"
#include "platform/kernel/Immortal.h"
#include "platform/kernel/StoreFile.h"
#include "platform/kernel/Stream.h"
#include "platform/kernel/Trace.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <string>

namespace Raster::DriverCache {
namespace {

/// Its paths beneath the folder fill fixed buffers: with a folder of 940 characters it aborts or crashes, with 1024 it
/// opens no device, and turning its cache off does not keep it from the folder.
constexpr std::size_t MaxPath = 512;

/// A compilation writes about one MiB there; with less room than that the driver's compiler ends the process.
constexpr std::uintmax_t MinRoom = 4 << 20;

/// Compiled kernels are some ten kilobytes; a file beyond this is not one of them and is left alone.
constexpr std::uintmax_t MaxKernelFileBytes = 64ull << 20;

// Read by builds that go on while the process ends.
Kernel::Immortal<std::filesystem::path> g_folder;

/// The folder that the driver would choose.
std::string GetDriversOwnFolder()
{
    using Kernel::Environment::Get;
    if (auto const folder = Get("POCL_CACHE_DIR"); folder && !folder->empty())
        return *folder;
    auto const cache = Kernel::Environment::GetUserCacheFolder();
    return cache.empty() ? std::string() : (cache / "pocl" / "kcache").string();
}

std::uintmax_t GetRoom(std::filesystem::path const& folder)
{
    std::error_code error;
    auto const space = std::filesystem::space(folder, error);
    return error ? 0 : space.available;
}

std::string DescribeRoom(std::filesystem::path const& folder)
{
    return "the disk of " + folder.string() + " has " + std::to_string(GetRoom(folder) >> 10) +
           " KiB free, less than the " + std::to_string(MinRoom >> 10) + " KiB that the driver may take to compile";
}

/// Empty when the driver can keep its kernels in the folder, else why not.
std::string CheckFolder(std::string const& folder)
{
    if (folder.empty())
        return "the environment names no folder for the driver's kernel cache";
    if (folder.size() > MaxPath)
        return "the driver's kernel cache would be " + std::to_string(folder.size()) +
               " characters long, more than the " + std::to_string(MaxPath) + " that it can take";
    if (auto const problem = Kernel::StoreFile::PrepareFolder(folder); !problem.empty())
        return "the driver's kernel cache " + folder + " cannot be used: " + problem;
    return {};
}

/// Whether a shared object is as long as its own headers say. The driver maps the compiled kernels that it finds, and
/// a cut one ends the process with a bus error when the missing part is touched.
bool IsWhole(std::span<std::uint8_t const> file)
{
    auto const get = [&](std::uint64_t offset, int bytes) {
        std::uint64_t value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | file[offset + i];
        return value;
    };
    constexpr std::size_t HeaderSize = 64;
    constexpr std::uint8_t Magic[]{0x7f, 'E', 'L', 'F', 2, 1}; // 64 bits, little-endian.
    if (file.size() < HeaderSize || !std::equal(std::begin(Magic), std::end(Magic), file.begin()))
        return false;
    auto const fits = [&](std::uint64_t offset, std::uint64_t count, std::uint64_t size) {
        return offset <= file.size() && count * size <= file.size() - offset;
    };
    std::uint64_t const programHeaders = get(0x20, 8);
    std::uint64_t const programHeaderSize = get(0x36, 2);
    std::uint64_t const programHeaderCount = get(0x38, 2);
    if (!fits(get(0x28, 8), get(0x3c, 2), get(0x3a, 2)) ||
        !fits(programHeaders, programHeaderCount, programHeaderSize) || (programHeaderCount && programHeaderSize < 40))
        return false;
    constexpr std::uint64_t Load = 1;
    for (std::uint64_t i = 0; i < programHeaderCount; ++i) {
        std::uint64_t const header = programHeaders + i * programHeaderSize;
        if (get(header, 4) == Load && !fits(get(header + 8, 8), 1, get(header + 32, 8)))
            return false;
    }
    return true;
}

/// A kernel whose file was cut is compiled again once the file has gone. Only the files in the kernels' own folders
/// are looked at: those at the top are the temporaries of the builds that other processes are doing.
void RemoveCutKernels(std::filesystem::path const& folder)
{
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry.depth() == 0 || entry->path().extension() != ".so" || entry->is_symlink(error) ||
            !entry->is_regular_file(error))
            continue;
        auto const contents = Kernel::File::Read(entry->path().string(), MaxKernelFileBytes);
        if (!contents.bytes || IsWhole(*contents.bytes))
            continue;
        std::error_code ignored;
        if (std::filesystem::remove(entry->path(), ignored))
            Kernel::Trace("A cut kernel in the driver's cache is removed: " + entry->path().string() + "\n");
    }
}

/// The empty files at the top of the folder that are named as the driver names its temporaries.
std::set<std::filesystem::path> FindEmptyTemporaries()
{
    constexpr std::string_view Prefix = "tempfile_";
    constexpr std::size_t RandomLength = 6;
    std::set<std::filesystem::path> found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(*g_folder, error), end; !error && entry != end;
         entry.increment(error)) {
        auto const name = entry->path().filename().string();
        std::error_code ignored;
        if (name.size() == Prefix.size() + RandomLength && name.starts_with(Prefix) && !entry->is_symlink(ignored) &&
            entry->is_regular_file(ignored) && entry->file_size(ignored) == 0)
            found.insert(entry->path());
    }
    return found;
}

} // namespace

bool Choose(Report* report)
{
    static bool const chosen = [report] {
        auto const tell = [&](std::string text) {
            if (report)
                report->text = std::move(text);
            else
                Kernel::Trace(text);
        };
        auto const own = GetDriversOwnFolder();
        if (report)
            report->namesNoFolder = own.empty();
        auto reason = CheckFolder(own);
        // Named to the driver in every case, since an empty name makes it abort.
        auto const use = [](std::filesystem::path const& folder) {
            *g_folder = folder;
            Kernel::Environment::Set("POCL_CACHE_DIR", folder.string());
            RemoveCutKernels(folder);
            return true;
        };
        if (reason.empty() && GetRoom(own) >= MinRoom)
            return use(own);
        std::string problem;
        auto const instead = Kernel::StoreFile::PrivateTemporaryFolder("corvane-driver-cache", problem);
        if (!instead.empty() && instead.string().size() > MaxPath)
            problem = instead.string() + " is longer than the driver can take";
        // A folder without room still opens the device, whose builds then decline.
        bool const useOwn = reason.empty() && (!problem.empty() || GetRoom(instead) < MinRoom);
        if (useOwn)
            return use(own);
        if (!problem.empty()) {
            tell("No OpenCL device is opened: " + reason + ", nor can the temporary folder be used: " + problem + "\n");
            return false;
        }
        if (reason.empty())
            reason = DescribeRoom(own);
        tell("The OpenCL driver keeps its kernels in " + instead.string() + ": " + reason + "\n");
        return use(instead);
    }();
    return chosen;
}

std::filesystem::path const& GetFolder()
{
    return *g_folder;
}

bool HasRoom()
{
    if (GetRoom(*g_folder) >= MinRoom)
        return true;
    static std::atomic_flag traced;
    if (!traced.test_and_set())
        Kernel::Trace("Kernels are neither built nor loaded while " + DescribeRoom(*g_folder) +
                      "; their runs are done on the CPU\n");
    return false;
}

LoadingScope::LoadingScope() : m_before(g_folder->empty() ? decltype(m_before)() : FindEmptyTemporaries()) {}

LoadingScope::~LoadingScope()
{
    if (g_folder->empty())
        return;
    for (auto const& path : FindEmptyTemporaries()) {
        std::error_code ignored;
        if (!m_before.contains(path))
            std::filesystem::remove(path, ignored);
    }
}

} // namespace Raster::DriverCache
