// The store of built kernels, against the real driver, each test in a process of its own with an empty driver cache.

#include "platform/kernel/StoreFile.h"
#include "platform/kernel/Trace.h"
#include "platform/raster/KernelWait.h"
#include "tests/raster/gpu/KernelFixture.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

using namespace Raster;
using namespace Testing;

namespace {

namespace fs = std::filesystem;

fs::path NewFolder(std::string const& what)
{
    auto const folder = fs::temp_directory_path() / ("corvane-" + what + "-" + std::to_string(std::random_device()()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

/// A child that takes the lock and keeps it until it is killed; 0 when it could not take it.
pid_t HoldInAnotherProcess(fs::path const& lock)
{
    int held[2];
    if (pipe(held) != 0)
        return 0;
    pid_t const holder = fork();
    if (holder == 0) {
        auto const taken = Kernel::StoreFile::FileLock::Acquire(lock, std::chrono::milliseconds(0));
        write(held[1], taken.lock ? "x" : "-", 1);
        pause();
        _exit(0);
    }
    char signal = 0;
    if (read(held[0], &signal, 1) == 1 && signal == 'x')
        return holder;
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    return 0;
}

class KernelStore : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Before the driver loads, which ctest does anew for each test.
        setenv("POCL_CACHE_DIR", NewFolder("driver-cache").c_str(), 1);
        PrepareDeviceEnvironment();
    }

    static void TearDownTestSuite()
    {
        std::error_code ignored;
        fs::remove_all(std::getenv("POCL_CACHE_DIR"), ignored);
    }

    void TearDown() override { fs::remove_all(store); }

    /// A copy of the format on a new device of the store: its counts, and the pixels checked against the source.
    KernelCounts CopyOn(std::shared_ptr<HardwareDevice> const& device, Format format = Format::RGBA8)
    {
        auto const source = MakeNoise(format, 70, 41);
        auto const destination = MakeBitmap(format, 70, 41, Pixel(GetFormatInfo(format).channels, 0.0f));
        auto const counts = RunOn(device, [&] { Process(Copy(), destination, source); });
        EXPECT_TRUE(SamePixels(*destination->Clone(), *source));
        return counts;
    }

    /// Builds the kernel of the format into the store, and gives its file.
    fs::path Build(Format format = Format::RGBA8)
    {
        auto const before = Files();
        auto const device = OpenOpenCLDevice(store);
        EXPECT_EQ(CopyOn(device, format), OneDecline);
        WaitForKernelBuilds();
        for (fs::path const& file : Files()) {
            if (std::ranges::find(before, file) == before.end())
                return file;
        }
        ADD_FAILURE() << "nothing stored";
        return {};
    }

    std::vector<fs::path> Files(std::string const& extension = ".bin") const
    {
        std::vector<fs::path> files;
        for (auto const& entry : fs::directory_iterator(store)) {
            if (entry.path().extension() == extension)
                files.push_back(entry.path());
        }
        return files;
    }

    /// What a new device of the store traces while it declines the first copy, which waits for the kernel, and runs the
    /// second.
    std::string CopyTwiceOnANewDevice()
    {
        std::string log;
        Kernel::TraceSession const trace([&](std::string_view text) { log += text; });
        auto const device = OpenOpenCLDevice(store);
        EXPECT_EQ(CopyOn(device), OneDecline);
        WaitForKernelBuilds();
        EXPECT_EQ(CopyOn(device), OneKernel);
        return log;
    }

    /// What a device of the store makes of the file as it now is: it must decline while it looks, trace once why it
    /// ignores the file, build the kernel, run it and replace the file by one that a later device loads.
    void ExpectRebuiltAndReplaced(fs::path const& file, std::string const& reason)
    {
        auto const log = CopyTwiceOnANewDevice();
        EXPECT_THAT(log,
                    testing::HasSubstr("A stored kernel is ignored and built again: " + file.string() + ": " + reason));
        EXPECT_EQ(log.find("is ignored"), log.rfind("is ignored")) << "traced once";
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << "replaced";
        EXPECT_THAT(CopyTwiceOnANewDevice(), testing::Not(testing::HasSubstr("ignored"))) << "the new file is sound";
    }

    fs::path const store = NewFolder("kernel-store");
};

TEST_F(KernelStore, ATruncatedFileIsRebuilt)
{
    auto const file = Build();
    auto const size = fs::file_size(file);
    for (auto const length : {std::uintmax_t{16}, std::uintmax_t{100}, size / 2, size - 1}) {
        fs::resize_file(file, length);
        ExpectRebuiltAndReplaced(file, length < 32 ? "not a stored kernel" : "its length is not the one it gives");
        EXPECT_GT(fs::file_size(file), length);
    }
}

TEST_F(KernelStore, AFileWithAFlippedByteIsRebuilt)
{
    auto const file = Build();
    auto const original = fs::file_size(file);
    for (std::streamoff const offset : {80, 120, 2000, 20000}) {
        ASSERT_LT(offset, static_cast<std::streamoff>(original));
        {
            std::fstream bytes(file, std::ios::binary | std::ios::in | std::ios::out);
            bytes.seekp(offset);
            char flipped = 0;
            bytes.seekg(offset);
            bytes.get(flipped);
            bytes.seekp(offset);
            bytes.put(flipped == '\xff' ? '\0' : '\xff');
        }
        ExpectRebuiltAndReplaced(file, "its checksum does not match");
    }
}

TEST_F(KernelStore, AnotherKernelsFileUnderItsNameIsRebuilt)
{
    auto const other = Build(Format::RGBA16);
    auto const file = Build();
    fs::copy_file(other, file, fs::copy_options::overwrite_existing);
    ExpectRebuiltAndReplaced(file, "built for another kernel, device, driver or options");
    EXPECT_NE(fs::file_size(file), fs::file_size(other));
}

/// Nor replaced: the kernel is built and runs, and what stands there is left as it is, as by every file written.
TEST_F(KernelStore, WhatIsNotARegularFileIsNeitherReadNorWaitedFor)
{
    auto const file = Build();
    auto const expectBuiltAndLeft = [&](fs::file_type type) {
        auto const log = CopyTwiceOnANewDevice();
        EXPECT_THAT(log, testing::HasSubstr("A stored kernel is ignored and built again: " + file.string() +
                                            ": not a regular file"));
        EXPECT_THAT(log, testing::MatchesRegex(".*A built kernel cannot be stored in " + store.string() +
                                               ": [a-z ,]*not a regular file\n.*"));
        EXPECT_EQ(fs::symlink_status(file).type(), type) << "left as it was";
    };
    fs::remove(file);
    ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
    expectBuiltAndLeft(fs::file_type::fifo);

    fs::remove(file);
    fs::create_symlink("/dev/zero", file);
    expectBuiltAndLeft(fs::file_type::symlink);
}

TEST_F(KernelStore, TemporariesOfProcessesThatEndedAreRemoved)
{
    auto const file = Build();
    // A process that is gone, killed between its write and its rename, and one that still runs: this one.
    pid_t const ended = fork();
    if (ended == 0)
        _exit(0);
    waitpid(ended, nullptr, 0);
    auto const stale = fs::path(file.string() + "." + std::to_string(ended) + ".0.part");
    auto const running = fs::path(file.string() + "." + std::to_string(getpid()) + ".7.part");
    std::ofstream(stale) << "half";
    std::ofstream(running) << "half";
    fs::remove(file);
    Build();
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(running));
}

TEST_F(KernelStore, AStoreThatCannotBeWrittenSaysWhy)
{
    std::string log;
    Kernel::TraceSession const trace([&](std::string_view text) { log += text; });
    // A file where the store's folder should be.
    fs::remove_all(store);
    std::ofstream(store) << "a file";
    auto const device = OpenOpenCLDevice(store);
    EXPECT_EQ(CopyOn(device), OneDecline);
    WaitForKernelBuilds();
    EXPECT_EQ(CopyOn(device), OneKernel) << "the kernel runs, only it is not kept";
    EXPECT_THAT(log, testing::HasSubstr("Not a directory"));
    fs::remove(store);
}

TEST_F(KernelStore, AKernelThatAnotherProcessHoldsTooLongRunsOnTheCpu)
{
    // The lock of the kernel, left by a first build whose file then goes.
    fs::remove(Build());
    auto const locks = Files(".lock");
    ASSERT_EQ(locks.size(), 1u);
    // As a process that was stopped while it built.
    pid_t const holder = HoldInAnotherProcess(locks.front());
    ASSERT_GT(holder, 0);

    std::string log;
    Kernel::TraceSession const trace([&](std::string_view text) { log += text; });
    auto const device = OpenOpenCLDevice(store);
    EXPECT_EQ(CopyOn(device), OneDecline);
    WaitForKernelBuilds();
    EXPECT_EQ(CopyOn(device), OneDecline) << "declined for good";
    EXPECT_THAT(log, testing::HasSubstr("A kernel is not built: another process has held " + locks.front().string() +
                                        " for more than 30 s"));
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_TRUE(Files().empty()) << "nothing built beside the other process";
}

/// Run while the kernel's lock is held elsewhere: this process must not wait it out, nor say that it did.
void ExpectTheStoredKernelWithoutWaitingOut(std::function<KernelCounts()> const& copy)
{
    std::string log;
    Kernel::TraceSession const trace([&](std::string_view text) { log += text; });
    KernelWaitSession const waiting;
    EXPECT_EQ(copy(), OneKernel);
    EXPECT_THAT(log, testing::Not(testing::HasSubstr("is not built")));
}

TEST_F(KernelStore, AChildForkedWhileTheKernelBuildsDoesNotKeepItsLock)
{
    int forked[2];
    ASSERT_EQ(pipe(forked), 0);
    pid_t const builder = fork();
    if (builder == 0) {
        auto const device = OpenOpenCLDevice(store);
        bool const declined = CopyOn(device) == OneDecline;
        // The build has begun once its lock file is there.
        for (int i = 0; i < 1000 && Files(".lock").empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pid_t const sleeper = fork();
        if (sleeper == 0) {
            std::this_thread::sleep_for(std::chrono::seconds(60));
            _exit(0);
        }
        write(forked[1], &sleeper, sizeof sleeper);
        WaitForKernelBuilds();
        _exit(declined && !HasFailure() ? 0 : 1);
    }
    pid_t sleeper = 0;
    ASSERT_EQ(read(forked[0], &sleeper, sizeof sleeper), static_cast<ssize_t>(sizeof sleeper));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ExpectTheStoredKernelWithoutWaitingOut([&] { return CopyOn(OpenOpenCLDevice(store)); });
    kill(sleeper, SIGKILL);
    int status = -1;
    waitpid(builder, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(KernelStore, AWaitingProcessTakesTheStoredKernelAsSoonAsItIsThere)
{
    auto const file = Build();
    auto const locks = Files(".lock");
    ASSERT_EQ(locks.size(), 1u);
    auto const saved = fs::path(file.string() + ".saved");
    fs::rename(file, saved);
    // As a process that stored the kernel and has not let go of its lock yet.
    pid_t const holder = HoldInAnotherProcess(locks.front());
    ASSERT_GT(holder, 0);
    std::thread storing([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        fs::rename(saved, file);
    });
    ExpectTheStoredKernelWithoutWaitingOut([&] { return CopyOn(OpenOpenCLDevice(store)); });
    storing.join();
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
}

TEST_F(KernelStore, ProcessesBuildingOneKernelWaitForEachOther)
{
    // The children build the same kernel into the same store at once; one builds, the others load its file.
    constexpr int children = 4;
    std::vector<pid_t> started;
    for (int i = 0; i < children; ++i) {
        pid_t const child = fork();
        if (child == 0) {
            auto const device = OpenOpenCLDevice(store);
            bool const declined = CopyOn(device) == OneDecline;
            WaitForKernelBuilds();
            _exit(declined && CopyOn(device) == OneKernel && !HasFailure() ? 0 : 1);
        }
        started.push_back(child);
    }
    for (pid_t const child : started) {
        int status = -1;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(Files().size(), 1u);
    EXPECT_EQ(Files(".part").size(), 0u);
}

} // namespace
