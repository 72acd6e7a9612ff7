#include "imagefile/ImageFile.h"
#include "tests/host/HostProcess.h"
#include "tests/support/Device.h"
#include "tests/support/Pixels.h"
#include "tests/support/PngBytes.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Raster;
using namespace Testing;
using namespace std::string_literals;

namespace {

/// Runs the host in a folder of its own.
class HostApply : public testing::Test
{
protected:
    HostApply()
    {
        std::string name = testing::TempDir() + "corvane-apply-XXXXXX";
        folder = mkdtemp(name.data());
    }
    ~HostApply() override { std::filesystem::remove_all(folder); }

    bool Apply(std::string const& arguments, std::string const& environment = "")
    {
        auto const line =
            "cd '" + folder.string() + "' && " + environment + " '" HOST_PROGRAM "' apply " + arguments + " 2>&1";
        std::FILE* const pipe = popen(line.c_str(), "r");
        printed.clear();
        for (int character = 0; (character = std::fgetc(pipe)) != EOF;)
            printed += static_cast<char>(character);
        int const status = pclose(pipe);
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return status == 0;
    }

    int exitCode = 0;

    /// As Apply does, and the most memory that the run held at once, in MiB.
    long ApplyMeasured(std::string const& arguments)
    {
        pid_t const child = fork();
        if (child == 0) {
            auto const line =
                "cd '" + folder.string() + "' && exec '" HOST_PROGRAM "' apply " + arguments + " >printed 2>&1";
            execl("/bin/sh", "sh", "-c", line.c_str(), nullptr);
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream file(folder / "printed");
        printed.assign(std::istreambuf_iterator<char>(file), {});
        return usage.ru_maxrss / 1024;
    }

    void WritePng(char const* name, Bitmap const& bitmap) const
    {
        ImageFile::WritePng(folder / name, ToBuffer(*bitmap));
    }
    void WriteRaw(char const* name, Bitmap const& bitmap) const
    {
        ImageFile::WriteRaw(folder / name, ToBuffer(*bitmap));
    }

    /// A PNG of its signature, its header, which may claim any size, a palette where it needs one, and the start of
    /// its first data.
    void WritePngHeader(char const* name, std::uint32_t width, std::uint32_t height, int depth, int colourType) const
    {
        constexpr int palette = 3;
        std::string file = PngStart(width, height, depth, colourType);
        if (colourType == palette)
            file += PngChunk("PLTE" + std::string(6, '\x7f'));
        file += BigEndianWord(4096) + "IDAT";
        std::ofstream(folder / name, std::ios::binary) << file;
    }

    std::filesystem::path folder;
    std::string printed;
};

TEST_F(HostApply, SolarisesAPngThroughAMaskAndUndoes)
{
    auto const input = MakeBitmap(Format::RGBA16, 3, 2, {40000, 1000, 65535, 65535});
    WritePng("in.png", input);
    WritePng("mask.png", MakeBitmap(Format::IA8, 3, 2, [](int x, int) { return Pixel{x == 1 ? 128.0f : 0, 255}; }));

    ASSERT_TRUE(Apply("Slze in.png out.png --selection mask.png")) << printed;
    EXPECT_THAT(printed, testing::MatchesRegex("Solarise: [0-9.]+ ms\n"));
    EXPECT_TRUE(HasPixels(*ToBitmap(ImageFile::ReadPng(folder / "out.png")), [&](int x, int y) {
        return x == 1 ? Pixel{32739, 1000, 32639, 65535} : PixelAt(*input, x, y);
    }));

    ASSERT_TRUE(Apply("Slze in.png out.png --undo")) << printed;
    EXPECT_TRUE(SamePixels(*ToBitmap(ImageFile::ReadPng(folder / "out.png")), *input));
}

TEST_F(HostApply, TakesRawSamplesAndAChannelMask)
{
    WriteRaw("in", MakeBitmap(Format::CMYKA8, 2, 1, {200, 200, 200, 200, 200}));
    WriteRaw("mask", MakeBitmap(Format::A8, 2, 1, [](int x, int) { return Pixel{x * 255.0f}; }));
    ASSERT_TRUE(Apply("Slze in out --raw CMYKA8:2x1 --channels 8 --selection mask")) << printed;
    EXPECT_TRUE(HasPixels(*ToBitmap(ImageFile::ReadRaw(folder / "out", 2, 1, Format::CMYKA8)), [](int x, int) {
        return Pixel{200, 200, 200, x == 1 ? 55.0f : 200, 200};
    }));
}

TEST_F(HostApply, DithersRawSamples)
{
    WriteRaw("in", MakeBitmap(Format::IA8, 4, 3, {128, 255}));
    ASSERT_TRUE(Apply("WSDC in out --raw IA8:4x3")) << printed;
    EXPECT_THAT(printed, testing::StartsWith("Websafe Dither: "));
    EXPECT_TRUE(HasPixels(*ToBitmap(ImageFile::ReadRaw(folder / "out", 4, 3, Format::IA8)), [](int x, int y) {
        return Pixel{(x + y) % 2 ? 102.0f : 153, 255};
    }));

    ASSERT_TRUE(Apply("WSDC in one --raw IA8:4x3 --threads 1")) << printed;
    EXPECT_TRUE(SamePixels(*ToBitmap(ImageFile::ReadRaw(folder / "one", 4, 3, Format::IA8)),
                           *ToBitmap(ImageFile::ReadRaw(folder / "out", 4, 3, Format::IA8))));
    EXPECT_FALSE(Apply("WSDC in none --raw IA8:4x3 --threads -1"));
}

TEST_F(HostApply, UsesTheDeviceOnRequestAndSaysWhenThereIsNone)
{
    PrepareDeviceEnvironment();
    WritePng("in.png", MakeBitmap(Format::RGBA8, 3, 2, {128, 129, 200, 177}));
    // The first process builds the kernel before its run, and the next loads it from the user's cache.
    auto const cache = "XDG_CACHE_HOME=" + (folder / "cache").string();
    ASSERT_TRUE(Apply("Slze in.png out.png --device opencl", cache)) << printed;
    EXPECT_THAT(printed, testing::MatchesRegex("Solarise: [0-9.]+ ms\nkernels: 1 run, 0 declined; getting them ready "
                                               "took [0-9.]+ ms before the run\n"));
    EXPECT_EQ(PixelAt(ImageFile::ReadPng(folder / "out.png"), 2, 1), (Pixel{128, 126, 55, 177}));
    std::filesystem::path stored;
    for (auto const& entry : std::filesystem::directory_iterator(folder / "cache" / "corvane" / "kernels")) {
        if (entry.path().extension() == ".bin")
            stored = entry.path();
    }
    auto const written = std::filesystem::last_write_time(stored);
    ASSERT_TRUE(Apply("Slze in.png again.png --device opencl", cache)) << printed;
    EXPECT_THAT(printed, testing::HasSubstr("kernels: 1 run, 0 declined;"));
    EXPECT_EQ(PixelAt(ImageFile::ReadPng(folder / "again.png"), 2, 1), (Pixel{128, 126, 55, 177}));
    EXPECT_EQ(std::filesystem::last_write_time(stored), written) << "loaded, not built again";

    EXPECT_FALSE(Apply("Slze in.png none.png --device opencl", "OCL_ICD_VENDORS=."));
    EXPECT_EQ(exitCode, 1);
    EXPECT_THAT(printed, testing::HasSubstr("--device: no OpenCL device can be opened"));
    EXPECT_FALSE(std::filesystem::exists(folder / "none.png"));
}

/// A warning that holds the words of a timing line, as a path may, is passed on; without a folder for them the kernels
/// are kept nowhere, which is said once.
TEST_F(HostApply, PassesOnWarningsThatOnlyHoldTheWordsOfATimingLineAndSaysWhenNoFolderKeepsTheKernels)
{
    PrepareDeviceEnvironment();
    WritePng("in.png", MakeBitmap(Format::RGBA8, 3, 2, {128, 129, 200, 177}));
    std::ofstream(folder / "odd = 5ms") << "not a folder";
    ASSERT_TRUE(Apply("Slze in.png out.png --device opencl", "XDG_CACHE_HOME=\"$PWD/odd = 5ms\" POCL_CACHE_DIR=$PWD/d"))
        << printed;
    EXPECT_THAT(printed, testing::HasSubstr("Kernels built here are not kept for later processes: " +
                                            (folder / "odd = 5ms").string() + "/corvane/kernels: Not a directory\n"));
    ASSERT_TRUE(Apply("Slze in.png out.png --device opencl", "env -u HOME -u XDG_CACHE_HOME POCL_CACHE_DIR=$PWD/d"))
        << printed;
    EXPECT_THAT(printed, testing::MatchesRegex("Kernels built here are not kept for later processes: neither "
                                               "XDG_CACHE_HOME nor HOME names an absolute folder\nSolarise: [0-9.]+ "
                                               "ms\nkernels: 1 run, 0 declined; [^\n]*\n"));
    // Nor the driver's own folder, for the same reason: one line says it for both.
    for (auto const* environment :
         {"env -u HOME -u XDG_CACHE_HOME -u POCL_CACHE_DIR", "env -u XDG_CACHE_HOME -u POCL_CACHE_DIR HOME=relhome"}) {
        ASSERT_TRUE(Apply("Slze in.png out.png --device opencl", environment)) << printed;
        EXPECT_THAT(printed, testing::MatchesRegex("Kernels built here are not kept for later processes, and the "
                                                   "OpenCL driver keeps its own in [^\n:]*: neither XDG_CACHE_HOME nor "
                                                   "HOME names an absolute folder\nSolarise: [0-9.]+ ms\n"
                                                   "kernels: 1 run, 0 declined; [^\n]*\n"))
            << environment;
    }
    // A relative home is ignored, as a relative cache folder is, rather than taken from wherever the host runs.
    EXPECT_FALSE(std::filesystem::exists(folder / "relhome"));
}

/// A link that leads nowhere, where the kernels would be kept, is called what it is.
TEST_F(HostApply, SaysThatALinkWhereTheKernelsWouldBeKeptLeadsNowhere)
{
    PrepareDeviceEnvironment();
    WritePng("in.png", MakeBitmap(Format::RGBA8, 3, 2, {128, 129, 200, 177}));
    std::filesystem::create_directories(folder / "cache" / "corvane");
    std::filesystem::create_symlink(folder / "nowhere", folder / "cache" / "corvane" / "kernels");
    std::filesystem::create_symlink(folder / "nothing", folder / "linked");
    for (auto const& [cache, link] : {std::pair{"$PWD/cache", folder / "cache" / "corvane" / "kernels"},
                                      std::pair{"$PWD/linked/cache", folder / "linked"}}) {
        ASSERT_TRUE(Apply("Slze in.png out.png --device opencl", "XDG_CACHE_HOME=" + std::string(cache))) << printed;
        EXPECT_THAT(printed, testing::HasSubstr("Kernels built here are not kept for later processes: "));
        EXPECT_THAT(printed, testing::HasSubstr(link.string() + ": a symbolic link to nothing\n"));
        EXPECT_THAT(printed, testing::Not(testing::HasSubstr("File exists")));
        EXPECT_EQ(PixelAt(ImageFile::ReadPng(folder / "out.png"), 2, 1), (Pixel{128, 126, 55, 177}));
    }
}

/// A relative cache folder is ignored, as the rule for it says, and the user's own is taken; the driver's loading
/// leaves nothing in its cache, however many processes open the device. A relative folder for the driver is its own.
TEST_F(HostApply, KeepsKernelsInTheUsersCacheAndLeavesTheDriversCacheClean)
{
    PrepareDeviceEnvironment();
    WritePng("in.png", MakeBitmap(Format::RGBA8, 3, 2, {128, 129, 200, 177}));
    std::filesystem::create_directory(folder / "home");
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(Apply("Slze in.png out.png --device opencl", "HOME=$PWD/home XDG_CACHE_HOME=cache POCL_CACHE_DIR="))
            << printed;
        EXPECT_THAT(printed, testing::HasSubstr("kernels: 1 run, 0 declined;"));
        EXPECT_EQ(PixelAt(ImageFile::ReadPng(folder / "out.png"), 2, 1), (Pixel{128, 126, 55, 177}));
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "cache"));
    auto const cache = folder / "home" / ".cache";
    EXPECT_EQ(std::ranges::count_if(std::filesystem::directory_iterator(cache / "corvane" / "kernels"),
                                    [](auto const& entry) { return entry.path().extension() == ".bin"; }),
              1);
    for (auto const& entry : std::filesystem::directory_iterator(cache / "pocl" / "kcache"))
        EXPECT_TRUE(entry.is_directory()) << entry.path();
    // The driver's own variable is taken as the driver takes it, a relative folder under the working one.
    ASSERT_TRUE(Apply("Slze in.png out.png --device opencl", "HOME=$PWD/home XDG_CACHE_HOME= POCL_CACHE_DIR=driver"))
        << printed;
    EXPECT_FALSE(std::filesystem::is_empty(folder / "driver"));
}

/// What stands where a kernel is kept and is not a regular file, as a FIFO, is left as it is, and the run goes on.
TEST_F(HostApply, LeavesAFifoWhereAKernelWouldBeKept)
{
    PrepareDeviceEnvironment();
    WritePng("in.png", MakeBitmap(Format::RGBA8, 3, 2, {128, 129, 200, 177}));
    auto const cache = "XDG_CACHE_HOME=$PWD/cache POCL_CACHE_DIR=$PWD/driver";
    ASSERT_TRUE(Apply("Slze in.png out.png --device opencl", cache)) << printed;
    std::filesystem::path stored;
    for (auto const& entry : std::filesystem::directory_iterator(folder / "cache" / "corvane" / "kernels")) {
        if (entry.path().extension() == ".bin")
            stored = entry.path();
    }
    ASSERT_FALSE(stored.empty());
    std::filesystem::remove(stored);
    ASSERT_EQ(mkfifo(stored.c_str(), 0644), 0);
    ASSERT_TRUE(Apply("Slze in.png again.png --device opencl", cache)) << printed;
    EXPECT_THAT(printed, testing::MatchesRegex(".*A built kernel cannot be stored in [^\n]*: not a regular file\n.*"));
    EXPECT_THAT(printed, testing::HasSubstr("kernels: 1 run, 0 declined;"));
    EXPECT_EQ(PixelAt(ImageFile::ReadPng(folder / "again.png"), 2, 1), (Pixel{128, 126, 55, 177}));
    EXPECT_EQ(std::filesystem::symlink_status(stored).type(), std::filesystem::file_type::fifo);
}

/// A run that was stopped while it wrote leaves its temporary beside the output; the next run that writes that output
/// removes it, but not another output's, nor one whose writer still runs.
TEST_F(HostApply, RemovesWhatAStoppedRunLeftBesideItsOutput)
{
    WritePng("in.png", MakeNoise(Format::RGBA8, 8, 8));
    pid_t const gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    auto const of = [](char const* name, pid_t writer, int number) {
        return name + ("."s + std::to_string(writer) + "." + std::to_string(number) + ".part");
    };
    std::string const left[]{of("out.png", gone, 0), of("out.png", gone, 3)};
    std::string const kept[]{of("other.png", gone, 0), of("out.png", getpid(), 0), of("ut.png", gone, 0),
                             of("xout.png", gone, 0)};
    for (auto const& name : left)
        std::ofstream(folder / name) << "part";
    for (auto const& name : kept)
        std::ofstream(folder / name) << "part";
    ASSERT_TRUE(Apply("Slze in.png out.png")) << printed;
    for (auto const& name : left)
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    for (auto const& name : kept)
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
}

/// A picture in one format, which each case runs through a command on the CPU, then on the device in a process that
/// finds the kernel store empty and in one that finds it full.
class HostDevice : public HostApply, public testing::WithParamInterface<FormatInfo>
{
protected:
    std::string ReadFile(char const* name) const
    {
        std::ifstream file(folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    static constexpr int Width = 300;
    static constexpr int Height = 260;
};

TEST_P(HostDevice, RunsTheFirstProcessOnTheDeviceWithTheCpusBytes)
{
    FormatInfo const& format = GetParam();
    WriteRaw("in", MakePattern(format.format, Width, Height));
    WriteRaw("mask", MakeBitmap(Format::A8, Width, Height, [](int x, int y) { return Pixel{(x + y) % 256 * 1.0f}; }));
    auto const raw = " --raw " + std::string(format.name) + ":" + std::to_string(Width) + "x" + std::to_string(Height);
    bool const hasColour = !format.IsAlphaOnly();
    // Single channels of a grey picture have no kernel. The dither's diffusion has none either, and a layer without
    // colour is not dithered at all.
    KernelCounts const solarise = OneKernel;
    KernelCounts const someChannels = format.channels == 2 ? OneDecline : OneKernel;
    KernelCounts const dither = hasColour ? KernelCounts{2, 1} : KernelCounts{};
    struct Case
    {
        char const* arguments;
        KernelCounts counts;
    };
    Case const cases[]{
        {"Slze", solarise}, {"Slze --selection mask", solarise}, {"Slze --channels 1 --undo", someChannels},
        {"WSDC", dither},   {"WSDC --selection mask", dither},
    };
    PrepareDeviceEnvironment();
    for (auto const& [arguments, counts] : cases) {
        SCOPED_TRACE(arguments);
        ASSERT_TRUE(Apply(arguments + " in cpu"s + raw)) << printed;
        auto const cache = "XDG_CACHE_HOME=" + (folder / "cache").string();
        std::filesystem::remove_all(folder / "cache");
        for (char const* const store : {"empty", "full"}) {
            ASSERT_TRUE(Apply(arguments + " in device --device opencl"s + raw, cache)) << printed;
            std::ostringstream expected;
            expected << "kernels: " << counts << ";";
            EXPECT_THAT(printed, testing::HasSubstr(expected.str())) << store;
            EXPECT_TRUE(ReadFile("device") == ReadFile("cpu")) << store;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, HostDevice, testing::ValuesIn(Formats),
                         [](testing::TestParamInfo<FormatInfo> const& format) {
                             return std::string(format.param.name);
                         });

TEST_F(HostApply, GivesTheDriverACacheFolderThatItCanTake)
{
    PrepareDeviceEnvironment();
    WritePng("in.png", MakeBitmap(Format::RGBA8, 3, 2, {128, 129, 200, 177}));
    // Paths of 940 to 1010 characters made the driver abort or crash, and from 1024 it opened no device.
    for (std::size_t const length : {960u, 1030u}) {
        auto cache = folder / "cache";
        while (cache.string().size() < length)
            cache /= std::string(std::min<std::size_t>(100, length - cache.string().size()), 'c');
        std::filesystem::create_directories(cache);
        ASSERT_TRUE(Apply("Slze in.png out.png --device opencl", "POCL_CACHE_DIR= XDG_CACHE_HOME=" + cache.string()))
            << printed;
        EXPECT_THAT(printed, testing::HasSubstr("The OpenCL driver keeps its kernels in "));
        EXPECT_THAT(printed, testing::HasSubstr("more than the 512 that it can take"));
        EXPECT_THAT(printed, testing::HasSubstr("kernels: 1 run, 0 declined;"));
        EXPECT_EQ(PixelAt(ImageFile::ReadPng(folder / "out.png"), 2, 1), (Pixel{128, 126, 55, 177}));
    }
}

/// Whatever another user put in the temporary folder under the name of this user's folder for the driver, a run whose
/// own cache cannot be used goes on with the CPU's bytes, and says where the driver keeps its kernels instead.
TEST_F(HostApply, GoesOnWhateverAnotherUserPutInTheTemporaryFolder)
{
    PrepareDeviceEnvironment();
    WritePng("in.png", MakeNoise(Format::RGBA8, 40, 30));
    ASSERT_TRUE(Apply("Slze in.png cpu.png")) << printed;
    auto const temporary = folder / "temporary";
    auto const squatted = temporary / ("corvane-driver-cache-" + std::to_string(getuid()));
    std::vector<std::pair<char const*, std::function<void()>>> cases{
        {"a plain file", [&] { std::ofstream(squatted) << "mine"; }},
        {"a symbolic link", [&] { std::filesystem::create_symlink(folder, squatted); }},
        {"a folder open to all",
         [&] {
             std::filesystem::create_directory(squatted);
             std::filesystem::permissions(squatted, std::filesystem::perms::all);
         }},
    };
    if (geteuid() == 0) {
        cases.emplace_back("another user's folder", [&] {
            std::filesystem::create_directory(squatted);
            ASSERT_EQ(chown(squatted.c_str(), 65534, 65534), 0);
            ASSERT_EQ(chmod(squatted.c_str(), 0700), 0);
        });
    }
    for (auto const& [what, make] : cases) {
        SCOPED_TRACE(what);
        std::filesystem::remove_all(temporary);
        std::filesystem::create_directory(temporary);
        ASSERT_EQ(chmod(temporary.c_str(), 01777), 0);
        make();
        // The second run takes the folder that the first made, rather than making one more beside it.
        std::string first;
        for (int run = 0; run < 2; ++run) {
            std::filesystem::remove(folder / "device.png");
            ASSERT_TRUE(Apply("Slze in.png device.png --device opencl",
                              "TMPDIR=" + temporary.string() + " POCL_CACHE_DIR= XDG_CACHE_HOME=$PWD/in.png"))
                << printed;
            auto const says = "The OpenCL driver keeps its kernels in " + squatted.string() + "-";
            ASSERT_THAT(printed, testing::HasSubstr(says));
            auto const chosen = printed.substr(printed.find(says), says.size() + 6);
            EXPECT_TRUE(first.empty() || chosen == first) << chosen << " after " << first;
            first = chosen;
            EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(temporary)), 2);
            EXPECT_THAT(printed, testing::HasSubstr("kernels: 1 run, 0 declined;"));
            std::ifstream cpu(folder / "cpu.png", std::ios::binary), device(folder / "device.png", std::ios::binary);
            EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(cpu), {}) ==
                        std::string(std::istreambuf_iterator<char>(device), {}));
        }
    }
}

/// Runs on a small disk of its own, mounted in a mount namespace of the run's own, where no privilege is needed.
class HostOnASmallDisk : public HostApply
{
protected:
    void SetUp() override
    {
        if (std::system("unshare --user --map-root-user --mount true 2>/dev/null") != 0)
            GTEST_SKIP() << "no mount namespace can be made here";
        PrepareDeviceEnvironment();
        WritePng("in.png", MakeNoise(Format::RGBA8, 40, 30));
        ASSERT_TRUE(Apply("Slze in.png cpu.png")) << printed;
    }

    /// The disk is `disk` in the run's folder, 8 MiB, and the user's cache folder is `disk/cache` unless the
    /// environment names another; `prepare` runs first in the folder, as root of the namespace.
    bool ApplyOnDisk(std::string const& prepare, std::string const& arguments, std::string const& environment = "")
    {
        auto const script = "mkdir -p disk && mount -t tmpfs -o size=8m tmpfs disk && mkdir disk/cache && "
                            "export XDG_CACHE_HOME=$PWD/disk/cache POCL_CACHE_DIR= && " +
                            prepare + " && " + environment + " '" HOST_PROGRAM "' apply " + arguments;
        auto const line =
            "cd '" + folder.string() + "' && unshare --user --map-root-user --mount sh -c '" + script + "' 2>&1";
        std::FILE* const pipe = popen(line.c_str(), "r");
        printed.clear();
        for (int character = 0; (character = std::fgetc(pipe)) != EOF;)
            printed += static_cast<char>(character);
        return pclose(pipe) == 0;
    }

    std::string ReadFile(char const* name) const
    {
        std::ifstream file(folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
};

/// Fills the disk up to that many KiB.
std::string Leave(int kibibytes)
{
    return "head -c $(( ($(df -k --output=avail disk | tail -n 1) - " + std::to_string(kibibytes) +
           ") * 1024 )) /dev/zero > disk/filler";
}

TEST_F(HostOnASmallDisk, RunsWithTheCpusBytesWhateverTheUsersCacheIsLike)
{
    // The kernel that a first run leaves in the store, without the driver's own cache beside it.
    std::string const fullStore =
        "'" HOST_PROGRAM "' apply Slze in.png first.png --device opencl && rm -r disk/cache/pocl";
    struct Case
    {
        std::string prepare;
        std::string environment;
        char const* says;
        char const* counts;
    };
    Case const cases[]{
        {"true", "XDG_CACHE_HOME=$PWD/in.png", "The OpenCL driver keeps its kernels in /", "1 run, 0 declined"},
        {fullStore + " && mount -o remount,ro disk", "", "pocl/kcache cannot be used: Read-only file system",
         "1 run, 0 declined"},
        {"mount -o remount,ro disk", "", "corvane/kernels: Read-only file system", "1 run, 0 declined"},
        {Leave(300), "", "pocl/kcache has 300 KiB free, less than the 4096 KiB that the driver may take to compile",
         "1 run, 0 declined"},
        {Leave(0), "", "A built kernel cannot be stored in ", "1 run, 0 declined"},
        // With the temporary folder on the full disk too, the driver has nowhere to compile.
        {Leave(0) + " && mkdir disk/temporary", "TMPDIR=$PWD/disk/temporary",
         "Kernels are neither built nor loaded while the disk of ", "0 run, 1 declined"},
    };
    for (auto const& [prepare, environment, says, counts] : cases) {
        SCOPED_TRACE(prepare + " " + environment);
        std::filesystem::remove(folder / "device.png");
        ASSERT_TRUE(ApplyOnDisk(prepare, "Slze in.png device.png --device opencl", environment)) << printed;
        EXPECT_THAT(printed, testing::HasSubstr(says));
        EXPECT_THAT(printed, testing::HasSubstr("kernels: "s + counts + ";"));
        EXPECT_THAT(printed, testing::Not(testing::HasSubstr("does not compile")));
        EXPECT_TRUE(ReadFile("device.png") == ReadFile("cpu.png"));
    }
}

TEST_F(HostOnASmallDisk, ACutKernelInTheDriversCacheIsCompiledAgain)
{
    std::string const cut = "'" HOST_PROGRAM "' apply Slze in.png first.png --device opencl >/dev/null && "
                            "for so in $(find disk/cache/pocl -name \"*.so\"); do "
                            "truncate -s $(( $(stat -c %s $so) / 2 )) $so; done";
    // A second run, on the cut files, and a third, on what the second compiled.
    ASSERT_TRUE(ApplyOnDisk(cut + " && '" HOST_PROGRAM "' apply Slze in.png device.png --device opencl >second 2>&1",
                            "Slze in.png third.png --device opencl"))
        << printed;
    EXPECT_THAT(ReadFile("second"), testing::HasSubstr("A cut kernel in the driver's cache is removed: "));
    EXPECT_THAT(ReadFile("second"), testing::HasSubstr("kernels: 1 run, 0 declined;"));
    EXPECT_TRUE(ReadFile("device.png") == ReadFile("cpu.png"));
    EXPECT_THAT(printed, testing::Not(testing::HasSubstr("cut kernel")));
    EXPECT_TRUE(ReadFile("third.png") == ReadFile("cpu.png"));
}

TEST_F(HostApply, FlattensALayerToTheSamePixels)
{
    auto const input = MakeNoise(Format::LAB16, 5, 3);
    WriteRaw("in", input);
    ASSERT_TRUE(Apply("Fltn in out --raw LAB16:5x3")) << printed;
    EXPECT_THAT(printed, testing::HasSubstr("Flatten document: "));
    EXPECT_TRUE(SamePixels(*ToBitmap(ImageFile::ReadRaw(folder / "out", 5, 3, Format::LAB16)), *input));
    // It has no kernel, so it neither flattens once more to make kernels ready nor counts runs.
    ASSERT_TRUE(Apply("Fltn in device --raw LAB16:5x3 --device opencl")) << printed;
    EXPECT_THAT(printed, testing::HasSubstr("kernels: none, since Flatten document runs on the CPU\n"));
    EXPECT_THAT(printed, testing::Not(testing::HasSubstr("getting them ready")));
    EXPECT_TRUE(SamePixels(*ToBitmap(ImageFile::ReadRaw(folder / "device", 5, 3, Format::LAB16)), *input));
}

TEST_F(HostApply, NamesThePixelFormatsAndTheAlphaOfItsOutputInItsHelp)
{
    ASSERT_TRUE(Apply("--help")) << printed;
    EXPECT_THAT(printed, testing::HasSubstr("RGBA8, RGBA16, RGBAUF, IA8, IA16, CMYKA8, LAB16, A8, A16, AF"));
    EXPECT_THAT(printed, testing::HasSubstr("It has alpha, opaque where the input had none"));
    EXPECT_THAT(printed, testing::HasSubstr("grey for a grey input and RGBA for any other"));
    EXPECT_THAT(printed, testing::HasSubstr("such as PoCL's on the processor; with none, the run fails"));
    EXPECT_THAT(printed, testing::ContainsRegex("--channels INT  "));
    EXPECT_THAT(printed, testing::ContainsRegex("--threads INT  "));
}

/// The output keeps the input's colour, grey or not, and its depth where it has 16 bits, and has alpha, opaque where
/// the input had none, as the help says.
TEST_F(HostApply, WritesAPngOfTheInputsColourWithAlpha)
{
    constexpr int grey = 0, rgb = 2, palette = 3, greyAlpha = 4, rgba = 6;
    struct Case
    {
        int depth, colourType;
        std::string row; ///< Of two pixels, without the filter byte.
        int writtenDepth, writtenType;
        Pixel firstPixel; ///< Of the input, as the output holds it after an Undo.
    };
    Case const cases[]{
        {1, grey, "\x80", 8, greyAlpha, Pixel{255, 255}},
        {8, grey, "\x10\x20", 8, greyAlpha, Pixel{16, 255}},
        {16, grey, "\x10\x00\x20\x00"s, 16, greyAlpha, Pixel{4096, 65535}},
        {8, greyAlpha, "\x10\x80\x20\x80", 8, greyAlpha, Pixel{16, 128}},
        {8, rgb, "\x0a\x14\x1e\x0a\x14\x1e", 8, rgba, Pixel{10, 20, 30, 255}},
        {16, rgb, std::string(12, '\x01'), 16, rgba, Pixel{257, 257, 257, 65535}},
        {8, palette, std::string(2, '\0'), 8, rgba, Pixel{127, 127, 127, 255}},
    };
    for (auto const& [depth, colourType, row, writtenDepth, writtenType, firstPixel] : cases) {
        SCOPED_TRACE(std::to_string(depth) + " bits, colour type " + std::to_string(colourType));
        auto const rows = '\0' + row + '\0' + row;
        std::ofstream(folder / "in.png", std::ios::binary)
            << PngStart(2, 2, depth, colourType) +
                   (colourType == palette ? PngChunk("PLTE" + std::string(6, '\x7f')) : "") +
                   PngChunk("IDAT" + Deflate(rows)) + PngChunk("IEND");
        ASSERT_TRUE(Apply("Slze in.png out.png --undo")) << printed;
        std::ifstream file(folder / "out.png", std::ios::binary);
        std::string const written{std::istreambuf_iterator<char>(file), {}};
        ASSERT_GT(written.size(), 26u);
        EXPECT_EQ(written[24], writtenDepth);
        EXPECT_EQ(written[25], writtenType);
        EXPECT_EQ(PixelAt(ImageFile::ReadPng(folder / "out.png"), 0, 1), firstPixel);
    }
}

/// The list of classes marks those that apply runs, its help lists them, and apply refuses every other as bad usage.
TEST_F(HostApply, RunsTheClassesThatTheListMarksAndItsHelpListsAndRefusesTheRest)
{
    WritePng("in.png", MakeNoise(Format::RGBA8, 4, 4));
    ASSERT_TRUE(Apply("--help")) << printed;
    auto const help = printed;
    std::istringstream classes(RunHost("classes").output);
    int marked = 0;
    for (std::string identifier, version, parent, name, applied;
         classes >> identifier >> version >> parent >> name >> applied;) {
        bool const runs = Apply(identifier + " in.png out.png");
        EXPECT_EQ(runs, applied == "apply") << identifier << ": " << printed;
        EXPECT_EQ(help.find("\n  " + identifier + "  ") != std::string::npos, applied == "apply") << identifier;
        if (!runs) {
            EXPECT_EQ(exitCode, 2) << identifier;
        }
        marked += applied == "apply";
    }
    EXPECT_EQ(marked, 5);
}

TEST_F(HostApply, ExplainsBadInputAndWritesNothing)
{
    constexpr int grey = 0;
    constexpr int palette = 3;
    constexpr int rgba = 6;
    WritePngHeader("grey.png", 65536, 65536, 1, grey);
    WritePngHeader("palette.png", 16384, 16384, 1, palette);
    WritePngHeader("deep.png", 65536, 65536, 16, rgba);
    WritePngHeader("long.png", 70000, 2, 8, grey);
    WritePngHeader("tall.png", 2, 70000, 8, grey);
    // Sparse: a reader that took the whole file first would need 8 GiB.
    WriteRaw("huge", MakeNoise(Format::A8, 8, 8));
    std::filesystem::resize_file(folder / "huge", std::uintmax_t{8} << 30);
    WritePng("in.png", MakeNoise(Format::RGBA8, 8, 8));
    WritePng("small.png", MakeNoise(Format::IA8, 4, 4));
    WritePng("cut.png", MakeNoise(Format::RGBA8, 8, 8));
    std::filesystem::resize_file(folder / "cut.png", 100);
    WriteRaw("raw", MakeNoise(Format::A8, 8, 8));

    std::pair<char const*, char const*> const cases[]{
        {"Nope in.png out", "no command has the identifier 'Nope'"},
        {"UGNC in.png out", "not a raster command"},
        {"RmBG in.png out", "needs an inference service"},
        {"Slze missing.png out", "missing.png: the file cannot be read"},
        {"Slze raw out", "raw: Not a PNG"},
        {"Slze cut.png out", "ends too early"},
        {"Slze in.png out --selection small.png", "size of the input"},
        {"Slze in.png out --selection in.png", "must be a grey picture"},
        {"Slze in.png out/nowhere", "cannot be created"},
        {"Slze in.png out --device abacus", "abacus not in {cpu,opencl}"},
        {"Slze raw out --raw A8:8x9", "need 72 bytes, not 64"},
        {"Slze grey.png out", "grey.png: the picture has 65536 x 65536 = 4294967296 pixels, more than the limit of "
                              "134217728 (MaxImagePixels)"},
        {"Slze palette.png out", "16384 x 16384 = 268435456 pixels, more than the limit"},
        {"Slze deep.png out", "65536 x 65536 = 4294967296 pixels, more than the limit"},
        {"Slze long.png out", "long.png: the picture is 70000 x 2, more than the limit of 65536 pixels a side "
                              "(MaxDimension)"},
        {"Slze tall.png out", "tall.png: the picture is 2 x 70000, more than the limit of 65536 pixels a side"},
        {"Slze huge out --raw A8:8x8", "need 64 bytes, not 8589934592"},
    };
    for (auto const& [arguments, message] : cases) {
        EXPECT_FALSE(Apply(arguments)) << arguments;
        EXPECT_THAT(printed, testing::HasSubstr(message));
        EXPECT_FALSE(std::filesystem::exists(folder / "out"));
    }
    // Nothing that the reader made for a refusal is left behind, which a sanitizer would end the run for.
    for (auto const* arguments : {"Slze long.png out", "Slze tall.png out"}) {
        EXPECT_FALSE(Apply(arguments));
        EXPECT_EQ(exitCode, 1);
        EXPECT_THAT(printed, testing::Not(testing::HasSubstr("LeakSanitizer"))) << arguments;
    }
}

TEST_F(HostApply, RefusesBadUsageAsCommandLineToolsDo)
{
    WritePng("in.png", MakeNoise(Format::IA8, 4, 4));
    WriteRaw("a8", MakeNoise(Format::A8, 4, 4));
    std::pair<char const*, char const*> const cases[]{
        // What the limits refuse of a layout is bad usage too, which names the limit.
        {"Slze in.png out --raw RGBA8:16384x8193",
         "--raw: RGBA8:16384x8193 has 16384 x 8193 = 134234112 pixels, more than the limit of 134217728 "
         "(MaxImagePixels)"},
        {"Slze in.png out --raw RGBA16:65536x65536", "65536 x 65536 = 4294967296 pixels, more than the limit"},
        {"Slze in.png out --raw 'RGBA8: 10x10'", "expected FORMAT:WxH"},
        {"Slze in.png out --raw 'RGBA8:10 x 10'", "expected FORMAT:WxH"},
        {"Slze in.png out --raw 'RGBA8:10x+10'", "expected FORMAT:WxH"},
        {"Slze in.png out --raw RGBA8:", "expected FORMAT:WxH"},
        // An output whose name says another format.
        {"Slze in.png out.jpg", "out.jpg: the output is PNG, or bare samples with --raw, not what its name says"},
        {"Slze in.png pictures/OUT.Tiff", "OUT.Tiff: the output is PNG, or bare samples"},
        {"Slze a8 out.png --raw A8:4x4", "out.png: the output is PNG, or bare samples"},
        {"Slze in.png out --devcie opencl", "there is no option '--devcie'"},
        // A misspelt option is named also when an argument is missing, which the misspelling may be why.
        {"--undoo", "there is no option '--undoo'"},
        {"Slze --undoo in.png", "there is no option '--undoo'"},
        {"Slze in.png --chanels 1", "there is no option '--chanels'"},
        {"Slze in.png out --undo=yes", "--undo takes no value, not 'yes'"},
        {"Slze '' out", "the input path is empty"},
        {"Slze a8 out --raw A8:4x4 --channels 2", "--channels 2: a picture of A8 has 1 channel, which is 1"},
        {"Slze in.png", "output is required"},
        {"Slze in.png out --channels 0", "--channels: 0 is not from 1 to 31"},
        {"Slze in.png out --channels -1", "--channels: -1 is not from 1 to 31"},
        {"Slze in.png out --channels 1000000", "--channels: 1000000 is not from 1 to 31"},
        {"Slze in.png out --threads x", "--threads: x is not a whole number"},
        {"Slze in.png out --threads -2", "--threads: -2 is not from 0 to 2147483647"},
        {"Slze in.png - ", "written to a file, not to the standard output"},
        {"Slze in.png out --raw A9:8x8", "--raw: unknown pixel format 'A9'"},
        // Each path is checked for being empty, and an empty layout is named as such, not by the output's name.
        {"Slze in.png out --selection ''", "--selection: the selection path is empty"},
        {"Slze in.png out.png --raw ''", "--raw: expected FORMAT:WxH with sides from 1 to 65536, not ''"},
        // An option that takes a value is given it once.
        {"Slze in.png out --channels 1 --channels 2", "--channels is given more than once; it takes one value"},
        {"Slze --threads=1 in.png out --threads 2", "--threads is given more than once"},
        {"Slze in.png out --device cpu --device opencl", "--device is given more than once"},
        // Without --raw the output is PNG, so a name of bare samples or of a story export says otherwise.
        {"Slze in.png out.raw", "out.raw: the output is PNG, or bare samples with --raw, not what its name says"},
        {"Slze in.png out.txt", "out.txt: the output is PNG"},
        {"Slze in.png out.HTML", "out.HTML: the output is PNG"},
        {"Slze in.png out --raw FOO:1x1", "--raw: unknown pixel format 'FOO'"},
        {"Slze in.png out --raw A8:-8x-8", "expected FORMAT:WxH"},
        {"Slze in.png out --raw A8:8x8x", "expected FORMAT:WxH"},
        {"Slze in.png out --raw RGBA8:0x0", "--raw: expected FORMAT:WxH with sides from 1 to 65536, not 'RGBA8:0x0'"},
        {"Slze in.png out --raw RGBA8:4X4", "expected FORMAT:WxH"},
        {"Slze in.png out --raw RGBA8:65537x1", "expected FORMAT:WxH"},
        {"Slze in.png out --channels 8", "--channels 8: a picture of IA8 has 2 channels, the last of which is 2"},
        {"Slze in.png ''", "the output path is empty"},
        {"Slzee in.png out", "no command has the identifier 'Slzee'"},
        {"UGNC in.png out", "'UGNC' is not a raster command"},
        {"RpFC in.png out", "needs an inference service or a plug-in"},
    };
    for (auto const& [arguments, message] : cases) {
        EXPECT_FALSE(Apply(arguments)) << arguments;
        EXPECT_EQ(exitCode, 2) << arguments;
        EXPECT_THAT(printed, testing::HasSubstr(message));
        EXPECT_THAT(printed, testing::Not(testing::HasSubstr("1797693")));
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "out"));
    EXPECT_FALSE(std::filesystem::exists(folder / "-"));
    for (char const* const line : {"--library '' classes", "--library '' apply Slze in.png out"}) {
        auto const empty = RunHost(line);
        EXPECT_TRUE(WIFEXITED(empty.status) && WEXITSTATUS(empty.status) == 2) << line;
        EXPECT_THAT(empty.output, testing::HasSubstr("--library: the library path is empty")) << line;
    }
    auto const twice = RunHost("--library a --library b classes");
    EXPECT_TRUE(WIFEXITED(twice.status) && WEXITSTATUS(twice.status) == 2);
    EXPECT_THAT(twice.output, testing::HasSubstr("--library is given more than once"));
    // A flag may be given twice: it says the same.
    ASSERT_TRUE(Apply("Slze in.png out.png --undo --undo")) << printed;
    // A misspelt command is named, not taken for a missing one.
    auto const misspeltOption = RunHost("--libary");
    EXPECT_TRUE(WIFEXITED(misspeltOption.status) && WEXITSTATUS(misspeltOption.status) == 2);
    EXPECT_THAT(misspeltOption.output, testing::HasSubstr("there is no option '--libary'"));
    for (char const* const line : {"aply Slze in.png out", "--library x aply Slze in.png out"}) {
        auto const misspelt = RunHost(line);
        EXPECT_TRUE(WIFEXITED(misspelt.status) && WEXITSTATUS(misspelt.status) == 2) << line;
        EXPECT_THAT(misspelt.output, testing::HasSubstr("there is no command 'aply'; the commands are classes, apply"));
    }
    // Bad input stays a failure of the run.
    EXPECT_FALSE(Apply("Slze missing.png out"));
    EXPECT_EQ(exitCode, 1);
}

/// The output is replaced whole or not at all, and only a regular file is.
TEST_F(HostApply, WritesItsOutputWholeOrLeavesTheOldOne)
{
    WritePng("in.png", MakeNoise(Format::RGBA8, 300, 300));
    WritePng("out.png", MakeNoise(Format::RGBA8, 200, 200));
    auto const old = ImageFile::ReadPng(folder / "out.png");
    ASSERT_EQ(mkfifo((folder / "fifo.png").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/stdout", folder / "stdout.png");
    // A limit on the size of files, which the shell passes on to the host.
    EXPECT_FALSE(Apply("Slze in.png out.png", "ulimit -f 16 &&"));
    EXPECT_THAT(printed, testing::HasSubstr("out.png: the file cannot be written: File too large"));
    EXPECT_TRUE(SamePixels(*ToBitmap(ImageFile::ReadPng(folder / "out.png")), *ToBitmap(old)));
    for (auto const* name : {"fifo.png", "stdout.png", "/dev/full"}) {
        EXPECT_FALSE(Apply("Slze in.png "s + name)) << name;
        EXPECT_THAT(printed, testing::HasSubstr("the file cannot be created: ")) << name;
    }
    EXPECT_FALSE(Apply("Slze in.png no/such/out.png"));
    EXPECT_THAT(printed, testing::HasSubstr("no/such/out.png: the file cannot be created: No such file or directory"));
    // Found before the input is read, and so before the command's work.
    WritePng("cut.png", MakeNoise(Format::RGBA8, 300, 300));
    std::filesystem::resize_file(folder / "cut.png", 200);
    for (auto const* name : {"no/such/out.png", "fifo.png", "."}) {
        EXPECT_FALSE(Apply("Slze cut.png "s + name + " --device opencl")) << name;
        EXPECT_THAT(printed, testing::HasSubstr("the file cannot be created: ")) << name;
        EXPECT_THAT(printed, testing::Not(testing::HasSubstr("ends too early"))) << name;
    }
    std::filesystem::remove(folder / "cut.png");
    EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(folder)), 4);

    // Flatten's own timing line is not printed beside the host's.
    ASSERT_TRUE(Apply("Fltn in.png out.png")) << printed;
    EXPECT_THAT(printed, testing::MatchesRegex("Flatten document: [0-9.]+ ms\n"));
}

/// A file that its owner made read-only is not replaced by a user who is not root, as cp would not replace it; once
/// they let it be written, it is, and keeps what they gave.
TEST_F(HostApply, LeavesAFileThatItsOwnerMadeReadOnly)
{
    WritePng("in.png", MakeNoise(Format::RGBA8, 8, 8));
    WritePng("out.png", MakeNoise(Format::RGBA8, 4, 4));
    std::string asUser;
    if (geteuid() == 0) {
        if (std::system("command -v setpriv >/dev/null") != 0)
            GTEST_SKIP() << "no setpriv to run the host as a user who is not root";
        constexpr uid_t user = 65534;
        for (auto const& path : {folder, folder / "in.png", folder / "out.png"})
            ASSERT_EQ(chown(path.c_str(), user, user), 0);
        asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    auto const output = folder / "out.png";
    ASSERT_EQ(chmod(output.c_str(), 0444), 0);
    EXPECT_FALSE(Apply("Slze in.png out.png", asUser));
    EXPECT_EQ(exitCode, 1);
    EXPECT_THAT(printed, testing::HasSubstr("out.png: the file cannot be created: Permission denied"));
    EXPECT_EQ(ImageFile::ReadPng(output).GetWidth(), 4);
    EXPECT_EQ(std::filesystem::status(output).permissions(), std::filesystem::perms(0444));
    EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(folder)), 2);
    ASSERT_EQ(chmod(output.c_str(), 0640), 0);
    ASSERT_TRUE(Apply("Slze in.png out.png", asUser)) << printed;
    EXPECT_EQ(ImageFile::ReadPng(output).GetWidth(), 8);
    EXPECT_EQ(std::filesystem::status(output).permissions(), std::filesystem::perms(0640));
}

/// In a folder that anyone may write, another's file that the user may write but not replace is refused before the
/// input is read, in the system's words, and kept; the user's own file keeps its set-ID bits.
TEST_F(HostApply, RefusesAnOutputThatItMayNotReplaceBeforeTheInputAndKeepsSetIdBits)
{
    if (geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0)
        GTEST_SKIP() << "another user's files need root, and setpriv to run the host as a user who is not root";
    std::string const asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    WritePng("in.png", MakeNoise(Format::RGBA8, 8, 8));
    WritePng("out.png", MakeNoise(Format::RGBA8, 4, 4));
    auto const output = folder / "out.png";
    ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
    ASSERT_EQ(chmod(output.c_str(), 0666), 0);
    for (auto const* input : {"missing.png", "in.png"}) {
        EXPECT_FALSE(Apply("Slze "s + input + " out.png", asUser)) << input;
        EXPECT_THAT(printed, testing::HasSubstr("out.png: the file cannot be created: Operation not permitted"));
        EXPECT_EQ(ImageFile::ReadPng(output).GetWidth(), 4);
        EXPECT_EQ(std::filesystem::status(output).permissions(), std::filesystem::perms(0666));
    }
    ASSERT_EQ(chown(output.c_str(), 65534, 65534), 0);
    for (auto const mode : {04755, 02755}) {
        ASSERT_EQ(chmod(output.c_str(), mode), 0);
        ASSERT_TRUE(Apply("Slze in.png out.png", asUser)) << printed;
        EXPECT_EQ(ImageFile::ReadPng(output).GetWidth(), 8);
        EXPECT_EQ(std::filesystem::status(output).permissions(), std::filesystem::perms(mode));
    }
    EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(folder)), 2);
}

TEST_F(HostApply, ReadsOnlySoMuchBesideAPicturesPixels)
{
    WritePng("in.png", MakeNoise(Format::RGBA8, 64, 64));
    std::ifstream original(folder / "in.png", std::ios::binary);
    std::string const png{std::istreambuf_iterator<char>(original), {}};
    constexpr std::size_t afterHeader = 8 + 25;
    // Chunks of zeros between the header and the pixels, which the reader skips. Sparse, so they take no disk.
    auto const withChunks = [&](char const* name, std::uint32_t length, int count) {
        std::ofstream file(folder / name, std::ios::binary);
        file << png.substr(0, afterHeader);
        for (int i = 0; i < count; ++i) {
            file << std::string{static_cast<char>(length >> 24), static_cast<char>(length >> 16),
                                static_cast<char>(length >> 8), static_cast<char>(length)}
                 << "zeRo";
            file.seekp(length + 4, std::ios::cur);
        }
        file << png.substr(afterHeader);
    };
    withChunks("endless.png", 0x7fffffff, 8);
    withChunks("some.png", 1 << 20, 4);

    auto const start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Apply("Slze endless.png out.png"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_THAT(printed, testing::HasSubstr("endless.png: the file holds more than the limit of 16777216 bytes "
                                            "(MaxBytesBesidePixels) beside its pixels"));
    EXPECT_THAT(printed, testing::Not(testing::HasSubstr("LeakSanitizer")));
    EXPECT_FALSE(std::filesystem::exists(folder / "out.png"));
    ASSERT_TRUE(Apply("Slze some.png out.png")) << printed;
    EXPECT_EQ(ImageFile::ReadPng(folder / "out.png").GetWidth(), 64);
}

/// Compressed pixel data past what the rows need is refused once it passes their bound, before it is inflated; and the
/// other chunks have the same bound whatever size the header claims.
TEST_F(HostApply, RefusesPixelDataPastTheRowsAndOtherChunksPastTheirLimit)
{
    WritePng("small.png", MakeNoise(Format::IA8, 16, 16));
    std::ifstream original(folder / "small.png", std::ios::binary);
    std::string const png{std::istreambuf_iterator<char>(original), {}};
    auto const end = png.size() - 12; // IEND
    {
        std::ofstream file(folder / "inflating.png", std::ios::binary);
        file << png.substr(0, end);
        for (int count = 0; count < 64; ++count)
            file << PngChunk("IDAT" + std::string(65536, '\0'));
        file << png.substr(end);
    }
    auto const start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Apply("Slze inflating.png out.png"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_THAT(printed, testing::HasSubstr("inflating.png: the file holds more compressed pixel data than its rows "
                                            "need: more than the limit of 65536 bytes (MaxPixelBytesPastRows) past "
                                            "them"));

    // A picture of 8192 x 8192 palette pixels of one bit, whose rows expand to 32 times as many bytes.
    constexpr int palette = 3;
    WritePngHeader("wide.png", 8192, 8192, 1, palette);
    std::ifstream header(folder / "wide.png", std::ios::binary);
    std::string const start8192{std::istreambuf_iterator<char>(header), {}};
    {
        auto const beforeData = start8192.size() - 8;
        std::ofstream file(folder / "wide.png", std::ios::binary);
        file << start8192.substr(0, beforeData);
        for (int count = 0; count < 17; ++count)
            file << PngChunk("tEXt" + std::string("k\0", 2) + std::string((1 << 20) - 2, 'v'));
        file << start8192.substr(beforeData);
    }
    EXPECT_FALSE(Apply("Slze wide.png out.png"));
    EXPECT_THAT(printed, testing::HasSubstr("wide.png: the file holds more than the limit of 16777216 bytes"));
    EXPECT_FALSE(std::filesystem::exists(folder / "out.png"));
}

/// What a chunk claims is refused before memory is taken for it, and text, which no command reads, takes none however
/// much it inflates to.
TEST_F(HostApply, TakesNoMemoryForWhatAChunkClaimsNorForText)
{
    constexpr int grey = 0;
    auto const pixels = PngChunk("IDAT" + Deflate(std::string(2, '\0'))) + PngChunk("IEND");
    std::ofstream(folder / "claims.png", std::ios::binary)
        << PngStart(1, 1, 8, grey) + BigEndianWord(0x7fffffff) + "tEXt" + std::string(100, 't');
    auto const inflating = Deflate(std::string(7'999'000, 't'));
    {
        std::ofstream file(folder / "texts.png", std::ios::binary);
        file << PngStart(1, 1, 8, grey);
        for (int count = 0; count < 150; ++count) {
            file << PngChunk("zTXt" + std::string("key\0\0", 5) + inflating);
            file << PngChunk("iTXt" + std::string("key\0\1\0\0\0", 8) + inflating);
        }
        file << pixels;
    }
    EXPECT_LT(ApplyMeasured("Slze claims.png out.png"), 200);
    EXPECT_EQ(exitCode, 1);
    EXPECT_THAT(printed, testing::HasSubstr("claims.png: the file ends too early"));
    EXPECT_LT(ApplyMeasured("Slze texts.png out.png"), 300);
    EXPECT_EQ(exitCode, 0) << printed;
}

/// Deflate's fixed codes take nine bits for half of the byte values, so that the rows of a noisy picture come out
/// longer than they are; and another encoder may code them longer still. Only what follows the rows is bounded.
TEST_F(HostApply, ReadsPixelDataLongerThanItsRowsButNotMuchPastThem)
{
    constexpr int rgb = 2;
    constexpr int side = 512;
    std::string rows;
    std::uint32_t state = 5;
    for (int y = 0; y < side; ++y) {
        rows += '\0';
        for (int x = 0; x < side * 3; ++x) {
            state = state * 1664525u + 1013904223u;
            rows += static_cast<char>(state >> 24);
        }
    }
    auto const fixed = DeflateFixed(rows);
    ASSERT_GT(fixed.size(), rows.size() * 105 / 100);
    std::ofstream(folder / "fixed.png", std::ios::binary)
        << PngStart(side, side, 8, rgb) + PngChunk("IDAT" + fixed) + PngChunk("IEND");
    ASSERT_TRUE(Apply("Slze fixed.png out.png")) << printed;
    auto const read = ImageFile::ReadPng(folder / "fixed.png");
    EXPECT_EQ(PixelAt(read, side - 1, side - 1), (Pixel{static_cast<std::uint8_t>(rows[rows.size() - 3]) * 1.0f,
                                                        static_cast<std::uint8_t>(rows[rows.size() - 2]) * 1.0f,
                                                        static_cast<std::uint8_t>(rows[rows.size() - 1]) * 1.0f, 255}));

    // The same stream goes on past the rows with data that inflates a thousandfold.
    std::ofstream(folder / "bomb.png", std::ios::binary)
        << PngStart(side, side, 8, rgb) + PngChunk("IDAT" + Deflate(rows + std::string(256 << 20, '\0'))) +
               PngChunk("IEND");
    EXPECT_FALSE(Apply("Slze bomb.png out.png"));
    EXPECT_THAT(printed, testing::HasSubstr("bomb.png: the file holds more compressed pixel data than its rows need: "
                                            "more than the limit of 65536 bytes (MaxPixelBytesPastRows)"));
}

/// The rows are whole once each pass of an interlaced picture has given its own, however narrow or short the picture:
/// the last row's data is the picture's, and what follows it is bounded.
TEST_F(HostApply, KnowsWhenTheRowsOfEveryPassAreWhole)
{
    constexpr int grey = 0, rgba = 6, adam7 = 1;
    struct Case
    {
        std::uint32_t width, height;
        int colourType, depth;
    };
    // The widest has a last row of 128 KiB of noise, which no encoder makes much shorter.
    for (auto const [width, height, colourType, depth] : {Case{1, 1, grey, 8}, Case{1, 9, grey, 8}, Case{5, 3, grey, 8},
                                                          Case{9, 9, grey, 8}, Case{16384, 2, rgba, 16}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        int const pixelBytes = colourType == rgba ? 8 : 1;
        auto const sample = [&](std::uint32_t x, std::uint32_t y, int byte) {
            auto mixed = x * 0x9E3779B1u ^ (y + 1) * 0x85EBCA77u ^ static_cast<std::uint32_t>(byte + 1) * 0xC2B2AE3Du;
            mixed = (mixed ^ mixed >> 15) * 0x2C1B3C6Du;
            return static_cast<char>((mixed ^ mixed >> 12) >> 24);
        };
        std::string rows;
        constexpr std::uint32_t firstColumn[]{0, 4, 0, 2, 0, 1, 0}, firstRow[]{0, 0, 4, 0, 2, 0, 1},
            columnStep[]{8, 8, 4, 4, 2, 2, 1}, rowStep[]{8, 8, 8, 4, 4, 2, 2};
        for (int pass = 0; pass < 7; ++pass) {
            for (std::uint32_t y = firstRow[pass]; y < height && width > firstColumn[pass]; y += rowStep[pass]) {
                rows += '\0';
                for (std::uint32_t x = firstColumn[pass]; x < width; x += columnStep[pass]) {
                    for (int byte = 0; byte < pixelBytes; ++byte)
                        rows += sample(x, y, byte);
                }
            }
        }
        auto const start = PngStart(width, height, depth, colourType, adam7);
        std::ofstream(folder / "in.png", std::ios::binary)
            << start + PngChunk("IDAT" + Deflate(rows)) + PngChunk("IEND");
        ASSERT_TRUE(Apply("Slze in.png out.png")) << printed;
        if (colourType == grey) {
            auto const read = ImageFile::ReadPng(folder / "in.png");
            for (std::uint32_t y = 0; y < height; ++y) {
                for (std::uint32_t x = 0; x < width; ++x) {
                    auto const expected = static_cast<float>(static_cast<std::uint8_t>(sample(x, y, 0)));
                    EXPECT_EQ(PixelAt(read, static_cast<int>(x), static_cast<int>(y)), (Pixel{expected, 255}));
                }
            }
            std::ofstream(folder / "bomb.png", std::ios::binary)
                << start + PngChunk("IDAT" + Deflate(rows + std::string(80 << 20, '\0'))) + PngChunk("IEND");
            EXPECT_FALSE(Apply("Slze bomb.png out.png"));
            EXPECT_THAT(printed, testing::HasSubstr("more compressed pixel data than its rows need"));
        }
    }
}

TEST_F(HostApply, ReadsAPictureWithoutTheRestOfAHugeFile)
{
    auto const input = MakeNoise(Format::RGBA8, 8, 8);
    WritePng("in.png", input);
    std::filesystem::resize_file(folder / "in.png", std::uintmax_t{8} << 30);
    ASSERT_TRUE(Apply("Slze in.png out.png")) << printed;
    EXPECT_EQ(ImageFile::ReadPng(folder / "out.png").GetWidth(), 8);
}

} // namespace
