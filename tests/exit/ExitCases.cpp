// Ways out of a process while kernels are being built. Each case runs as its own process, which ctest starts with the
// case's name and judges by its exit status alone: a crash, an abort or a hang fails it.

#include "platform/document/DocumentController.h"
#include "platform/document/RasterNode.h"
#include "platform/document/history/Storage.h"
#include "platform/kernel/Dispatch.h"
#include "platform/kernel/StoreFile.h"
#include "platform/raster/Hardware.h"
#include "tests/support/Pixels.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <span>
#include <string>
#include <thread>

using namespace Raster;

namespace {

constexpr std::array<Format, 7> ColourFormats{Format::RGBA8, Format::RGBA16, Format::RGBAUF, Format::IA8,
                                              Format::IA16,  Format::CMYKA8, Format::LAB16};

/// Loaded by hand, so that one case can unload it.
void* g_library = nullptr;
bool (*g_copyBack)(DynamicBitmap const& source, DynamicBitmap& destination) = nullptr;

bool LoadTheLibrary()
{
    g_library = dlopen(COMMAND_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    // Raster::CopyBackFormatDispatch(DynamicBitmap const&, DynamicBitmap&)
    void* const copyBack =
        g_library ? dlsym(g_library, "_ZN6Raster22CopyBackFormatDispatchERKNS_13DynamicBitmapERS0_") : nullptr;
    g_copyBack = reinterpret_cast<decltype(g_copyBack)>(copyBack);
    return g_copyBack != nullptr;
}

/// The 42 copies between different colour formats, or those from some of them. Each asks for a kernel of its own, so
/// on a new driver cache each starts a build and declines.
void CopyBetweenAllFormats(std::span<Format const> sources = ColourFormats)
{
    for (Format const from : sources) {
        auto const source = Testing::MakeNoise(from, 70, 40);
        for (Format const to : ColourFormats) {
            if (to == from)
                continue;
            auto const destination = Kernel::MakeCounted<DynamicBitmap>(70, 40, to);
            if (!g_copyBack(*source, *destination))
                std::abort();
        }
    }
}

/// A driver cache of the process's own, empty, so that every kernel is compiled.
void UseEmptyDriverCache()
{
    auto const folder = std::filesystem::temp_directory_path() /
                        ("corvane-exit-" + std::to_string(std::random_device()()) + "-driver-cache");
    std::filesystem::create_directories(folder);
    setenv("POCL_CACHE_DIR", folder.c_str(), 1);
    setenv("POCL_SIGFPE_HANDLER", "0", 1);
    // Removed once the driver has let go of it: registered before the driver loads, so it runs after its teardown.
    // Not by a forked child, while the parent still builds there.
    static std::filesystem::path const removed = folder;
    static pid_t const owner = getpid();
    std::atexit([] {
        std::error_code ignored;
        if (getpid() == owner)
            std::filesystem::remove_all(removed, ignored);
    });
}

/// Kept for the whole process, as a host must keep what a thread that goes on while the process ends may still use.
std::shared_ptr<HardwareDevice> const& StaticDevice()
{
    static auto const* const device = new std::shared_ptr<HardwareDevice>(OpenOpenCLDevice());
    if (!*device)
        std::exit(2);
    return *device;
}

/// A device whose builds first do something else: end the process, as a driver does when its cache's disk is full, or
/// wait for the builds, their own among them.
class HookedDevice final : public HardwareDevice
{
public:
    HookedDevice(std::shared_ptr<HardwareDevice> device, std::function<void()> beforeBuild)
        : m_device(std::move(device)), m_beforeBuild(std::move(beforeBuild))
    {}

    HardwareKernelLanguage GetKernelLanguage() const override { return m_device->GetKernelLanguage(); }
    std::shared_ptr<HardwareBuffer> CreateBuffer(int width, int height, int pixelSize) override
    {
        return m_device->CreateBuffer(width, height, pixelSize);
    }
    std::unique_ptr<HardwareProgram> Build(std::string const& text) override
    {
        m_beforeBuild();
        return m_device->Build(text);
    }
    bool IsBroken() override { return m_device->IsBroken(); }

private:
    std::shared_ptr<HardwareDevice> m_device;
    std::function<void()> m_beforeBuild;
};

/// Starts a build for every converting copy, each run declined meanwhile, and does the rest of a case while the
/// device's session still stands.
void WhileBuildsStart(
    std::shared_ptr<HardwareDevice> device, std::function<void()> const& then = [] {})
{
    HardwareDeviceSession const session(std::move(device));
    CopyBetweenAllFormats();
    then();
}

int ReturnFromMain()
{
    WhileBuildsStart(StaticDevice());
    return 0;
}

int ExitFromMain()
{
    WhileBuildsStart(StaticDevice(), [] { std::exit(0); });
    return 1;
}

int ExitFromAJob()
{
    WhileBuildsStart(StaticDevice(), [] {
        Kernel::Dispatch::DispatchParallelFor(64, [](unsigned long long index) {
            if (index == 40)
                std::exit(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    });
    return 1;
}

/// Another thread leaves while this one composes kernels and runs them. The kernels are built and have run once, since
/// the driver may register its own handlers for the end while it does that for the first time on a thread that is not
/// the library's.
int ExitWhileEffectsRun()
{
    HardwareDeviceSession const session(StaticDevice());
    constexpr std::array sources{Format::RGBA8, Format::LAB16};
    CopyBetweenAllFormats(sources);
    WaitForKernelBuilds();
    CopyBetweenAllFormats(sources);
    if (Hardware::GetHardwareBroken())
        return 6;
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::exit(0);
    }).detach();
    while (true)
        CopyBetweenAllFormats(sources);
}

/// The main thread ends the process while another thread opens the device, or composes kernels, starts their builds
/// and runs them, at a moment that differs from run to run.
int EndWhileAThreadRunsEffects(bool byExit)
{
    std::thread([] {
        HardwareDeviceSession const session(StaticDevice());
        while (true)
            CopyBetweenAllFormats();
    }).detach();
    std::this_thread::sleep_for(std::chrono::milliseconds(std::random_device()() % 1500));
    if (byExit)
        std::exit(0);
    return 0;
}

/// A new document of one noisy layer, solarised, undone, saved with its history, reopened, redone and let go: again and
/// again, on the CPU or with a device session, until the process ends.
[[noreturn]] void WorkDocuments(bool onTheDevice)
{
    std::optional<HardwareDeviceSession> session;
    if (onTheDevice)
        session.emplace(StaticDevice());
    auto const* const solarise = Kernel::ClassProperties::Find("Slze"_tag);
    if (!solarise)
        std::abort();
    while (true) {
        auto const layer = Kernel::MakeCounted<RasterNode>(Testing::MakeNoise(Format::RGBA8, 90, 70));
        auto const controller = DocumentController::Create(layer->GetBaseBox());
        controller->GetCurrentSpread()->AddChildBack(NodeChildListType::Main, layer);
        controller->SetSelection(Selection::CreateWithSingleObject(layer));
        auto const command = CachedInterfaceCast<DocumentCommand>(solarise->CreateObject());
        try {
            controller->GetQueue().Execute(command);
            controller->GetQueue().Undo();
            auto const reopened = OpenDocument(SaveDocumentAndHistory(*controller));
            reopened->GetQueue().Redo();
        } catch (Kernel::Exception const&) {
            // Once the process ends, pixels that only the device holds cannot be read back, and the step fails.
            if (!Kernel::IsProcessEnding())
                std::abort();
        }
    }
}

/// The main thread ends the process, at a moment that differs from run to run, while another thread makes documents,
/// runs a command in each and destroys them.
int EndWhileAThreadWorksDocuments(bool byExit, bool onTheDevice)
{
    std::thread([onTheDevice] { WorkDocuments(onTheDevice); }).detach();
    std::this_thread::sleep_for(std::chrono::milliseconds(200 + std::random_device()() % 1500));
    if (byExit)
        std::exit(0);
    return 0;
}

/// While the builds that it started go on.
int UnloadTheLibrary()
{
    WhileBuildsStart(StaticDevice());
    g_copyBack = nullptr;
    dlclose(g_library);
    return 0;
}

int DropTheDeviceBeforeItsBuilds()
{
    WhileBuildsStart(OpenOpenCLDevice());
    return 0;
}

int DropTheDeviceWhileItBuilds()
{
    // Some builds have started by the session's end, others wait.
    WhileBuildsStart(OpenOpenCLDevice(), [] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });
    WaitForKernelBuilds();
    return 0;
}

int DriverExitsInABuild()
{
    // The first build leaves with success, so that only a clean end passes.
    HardwareDeviceSession const session(std::make_shared<HookedDevice>(StaticDevice(), [] {
        static std::atomic_flag exited;
        if (!exited.test_and_set())
            std::exit(0);
    }));
    CopyBetweenAllFormats();
    WaitForKernelBuilds();
    return 1; // Not reached: the first build ends the process.
}

/// It would wait for itself, so it returns at once; the wait outside then ends.
int WaitInsideABuild()
{
    HardwareDeviceSession const session(std::make_shared<HookedDevice>(StaticDevice(), [] { WaitForKernelBuilds(); }));
    CopyBetweenAllFormats();
    WaitForKernelBuilds();
    return 0;
}

/// A copy that the dispatcher's workers share, since the picture spans several tiles. True when its pixels are right.
bool CopyOverTiles()
{
    auto const source = Testing::MakeNoise(Format::RGBA8, 600, 300);
    auto const destination = Kernel::MakeCounted<DynamicBitmap>(600, 300, Format::RGBA8);
    return g_copyBack(*source, *destination) && Testing::SamePixels(*destination, *source);
}

/// False when the child has not ended with 0 within the time, and then it is killed.
bool EndedWell(pid_t child)
{
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::cerr << "a child still runs after a minute\n";
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::cerr << "a child ended with " << status << "\n";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Forks one child for each way out, in which the work runs and the child ends that way: with 0 when the work
/// succeeded. In the parent the status is 0 when every child ended so; in a child that is to return from main, it is
/// what main returns.
struct Forked
{
    bool inChild = false;
    int status = 0;
};

Forked ForkEachWayOut(std::function<bool()> const& work)
{
    enum class WayOut
    {
        QuickExit,
        Exit,
        ReturnFromMain,
    };
    int failed = 0;
    for (WayOut const way : {WayOut::QuickExit, WayOut::Exit, WayOut::ReturnFromMain}) {
        pid_t const child = fork();
        if (child == 0) {
            int const status = work() ? 0 : 3;
            if (way == WayOut::QuickExit)
                _exit(status);
            if (way == WayOut::Exit)
                std::exit(status);
            return {true, status};
        }
        failed += child < 0 || !EndedWell(child);
    }
    return {false, failed == 0 ? 0 : 4};
}

/// Under the parent's device: the child's runs are declined and counted, and its CPU gives the pixels. Nor does it
/// open a device of its own on the driver that the parent loaded.
bool CopyDeclinedOnTheParentsDevice()
{
    auto const executed = Hardware::GetExecutedKernels();
    auto const declined = Hardware::GetFailedKernels();
    if (CopyOverTiles() && Hardware::GetExecutedKernels() == executed && Hardware::GetFailedKernels() > declined &&
        !OpenOpenCLDevice())
        return true;
    std::cerr << "a child ran " << Hardware::GetExecutedKernels() - executed << " kernels and declined "
              << Hardware::GetFailedKernels() - declined << "\n";
    return false;
}

/// And the parent still runs its kernels afterwards.
int ForkUnderTheDevice(bool waitForBuilds)
{
    HardwareDeviceSession const session(StaticDevice());
    CopyOverTiles();
    CopyBetweenAllFormats();
    if (waitForBuilds)
        WaitForKernelBuilds();
    auto const forked = ForkEachWayOut(CopyDeclinedOnTheParentsDevice);
    if (forked.inChild || forked.status != 0)
        return forked.status;
    WaitForKernelBuilds();
    auto const executed = Hardware::GetExecutedKernels();
    auto const declined = Hardware::GetFailedKernels();
    if (CopyOverTiles() && Hardware::GetExecutedKernels() == executed + 1)
        return 0;
    std::cerr << "the parent ran " << Hardware::GetExecutedKernels() - executed << " kernels and declined "
              << Hardware::GetFailedKernels() - declined << " after the fork\n";
    return 5;
}

int ForkOnTheCpu()
{
    if (!CopyOverTiles())
        return 3;
    auto const forked = ForkEachWayOut(CopyOverTiles);
    if (forked.inChild || forked.status != 0)
        return forked.status;
    return CopyOverTiles() ? 0 : 5;
}

int ForkAfterKernelsAreBuilt()
{
    return ForkUnderTheDevice(true);
}

int ForkWhileKernelsBuild()
{
#if defined(__SANITIZE_ADDRESS__)
    // That sanitizer's allocator is not locked across a fork, so a child forked while the driver's compiler allocates
    // on another thread may wait for ever in its first allocation.
    std::cerr << "skipped under the address sanitizer\n";
    constexpr int skipped = 77; // What ctest counts as a skipped case.
    return skipped;
#else
    return ForkUnderTheDevice(false);
#endif
}

/// Another process holds the locks of the kernels that this one builds, and never lets them go: runs decline, give the
/// CPU's pixels, and the process still ends.
int ReturnWhileAnotherProcessHoldsTheLocks()
{
    auto const store = std::filesystem::temp_directory_path() /
                       ("corvane-exit-" + std::to_string(std::random_device()()) + "-kernel-store");
    {
        // Leaves a lock file for each kernel, and the kernels, which go.
        HardwareDeviceSession const session(OpenOpenCLDevice(store));
        CopyOverTiles();
        WaitForKernelBuilds();
    }
    std::vector<std::filesystem::path> locks;
    for (auto const& entry : std::filesystem::directory_iterator(store)) {
        if (entry.path().extension() == ".lock")
            locks.push_back(entry.path());
        else
            std::filesystem::remove(entry.path());
    }
    if (locks.empty())
        return 6;
    int ready[2];
    if (pipe(ready) != 0)
        return 7;
    if (fork() == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        std::vector<Kernel::StoreFile::FileLock> held;
        for (auto const& lock : locks) {
            if (auto attempt = Kernel::StoreFile::FileLock::Acquire(lock, std::chrono::milliseconds(0)); attempt.lock)
                held.push_back(std::move(*attempt.lock));
        }
        write(ready[1], "x", 1);
        while (true)
            pause();
    }
    char held = 0;
    if (read(ready[0], &held, 1) != 1)
        return 8;
    HardwareDeviceSession const session(OpenOpenCLDevice(store));
    auto const declined = Hardware::GetFailedKernels();
    if (!CopyOverTiles() || !CopyOverTiles() || Hardware::GetFailedKernels() != declined + 2)
        return 9;
    std::error_code ignored;
    std::filesystem::remove_all(store, ignored);
    return 0;
}

/// Runs the case in fresh processes of this program, `times` of them ending by exit and as many returning from main,
/// a few at once. The children share this process's driver cache.
int EndOftenWhileAThreadWorksDocuments(std::string const& onePerProcess, int times)
{
    setenv("CORVANE_EXIT_CASE_SHARES_THE_CACHE", "1", 1);
    std::vector<std::string> cases;
    for (int time = 0; time < times; ++time) {
        cases.push_back("exit-" + onePerProcess);
        cases.push_back("return-" + onePerProcess);
    }
    constexpr std::size_t atOnce = 8;
    int failed = 0;
    for (std::size_t first = 0; first < cases.size(); first += atOnce) {
        std::vector<pid_t> children;
        for (std::size_t index = first; index < std::min(cases.size(), first + atOnce); ++index) {
            char* const arguments[] = {const_cast<char*>("test-exit-cases"), cases[index].data(), nullptr};
            pid_t child = 0;
            if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, arguments, environ) != 0)
                return 3;
            children.push_back(child);
        }
        for (pid_t const child : children)
            failed += EndedWell(child) ? 0 : 1;
    }
    std::cerr << failed << " of " << cases.size() << " ends failed\n";
    return failed == 0 ? 0 : 1;
}

/// More jobs than workers, each waiting for the builds that the jobs started.
int WaitInEveryJob()
{
    HardwareDeviceSession const session(StaticDevice());
    Kernel::Dispatch::DispatchParallelFor(4 * std::thread::hardware_concurrency() + 1, [](unsigned long long index) {
        auto const source = Testing::MakeNoise(ColourFormats[index % 7], 70, 40);
        auto const destination = Kernel::MakeCounted<DynamicBitmap>(70, 40, ColourFormats[(index / 7 + index + 1) % 7]);
        g_copyBack(*source, *destination);
        WaitForKernelBuilds();
    });
    WaitForKernelBuilds();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::map<std::string, std::function<int()>, std::less<>> const cases{
        {"return-from-main", ReturnFromMain},
        {"exit-from-main", ExitFromMain},
        {"exit-from-a-job", ExitFromAJob},
        {"exit-while-effects-run", ExitWhileEffectsRun},
        {"exit-while-a-thread-runs-effects", [] { return EndWhileAThreadRunsEffects(true); }},
        {"return-while-a-thread-runs-effects", [] { return EndWhileAThreadRunsEffects(false); }},
        {"exit-while-a-thread-works-documents", [] { return EndWhileAThreadWorksDocuments(true, false); }},
        {"return-while-a-thread-works-documents", [] { return EndWhileAThreadWorksDocuments(false, false); }},
        {"exit-while-a-thread-works-documents-on-the-device", [] { return EndWhileAThreadWorksDocuments(true, true); }},
        {"return-while-a-thread-works-documents-on-the-device",
         [] { return EndWhileAThreadWorksDocuments(false, true); }},
        {"end-often-while-a-thread-works-documents",
         [] { return EndOftenWhileAThreadWorksDocuments("while-a-thread-works-documents", 50); }},
        {"end-often-while-a-thread-works-documents-on-the-device",
         [] { return EndOftenWhileAThreadWorksDocuments("while-a-thread-works-documents-on-the-device", 50); }},
        {"unload-the-library", UnloadTheLibrary},
        {"drop-the-device-before-its-builds", DropTheDeviceBeforeItsBuilds},
        {"drop-the-device-while-it-builds", DropTheDeviceWhileItBuilds},
        {"driver-exits-in-a-build", DriverExitsInABuild},
        {"wait-in-every-job", WaitInEveryJob},
        {"wait-inside-a-build", WaitInsideABuild},
        {"fork-on-the-cpu", ForkOnTheCpu},
        {"fork-after-kernels-are-built", ForkAfterKernelsAreBuilt},
        {"fork-while-kernels-build", ForkWhileKernelsBuild},
        {"return-while-another-process-holds-the-locks", ReturnWhileAnotherProcessHoldsTheLocks},
    };
    auto const found = argc == 2 ? cases.find(argv[1]) : cases.end();
    if (found == cases.end()) {
        std::cerr << "usage: " << argv[0] << " CASE\n";
        return 64;
    }
    if (!getenv("CORVANE_EXIT_CASE_SHARES_THE_CACHE"))
        UseEmptyDriverCache();
    if (!LoadTheLibrary()) {
        std::cerr << dlerror() << "\n";
        return 65;
    }
    return found->second();
}
