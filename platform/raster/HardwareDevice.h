#pragma once

#include "platform/kernel/Counted.h"
#include "platform/kernel/ProcessEnd.h"
#include "platform/raster/KernelLanguage.h"
#include "platform/raster/PixelRect.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>

namespace Raster {

/// An image in a device's own memory, row after row. Rectangles travel as rows without gaps; false is failure.
class CORVANE_API HardwareBuffer
{
public:
    virtual ~HardwareBuffer() = default;

    virtual bool Write(PixelRect const& rect, std::byte const* pixels) = 0;
    virtual bool Read(PixelRect const& rect, std::byte* pixels) = 0;
};

/// A buffer and the bounds that a kernel is told for it. Holding it keeps the buffer alive.
struct BoundBuffer
{
    std::shared_ptr<HardwareBuffer> buffer;
    int width = 0;
    int height = 0;
};

/// What keeps one retained buffer alive.
using RetentionSlot = std::shared_ptr<void const>;

/// Keeps a kernel's buffers alive until the kernel has finished with them, whatever happens to their images meanwhile.
/// Each retention stores what keeps its buffer alive in its slot: the destination's is 0, the source's 1, a mask's 2.
/// The last reference gives everything back, on whichever thread drops it.
class CORVANE_API Prolongation : public Kernel::Countable
{
public:
    static constexpr int SlotCount = 6;

    std::array<RetentionSlot, SlotCount> slots;
};

/// What a kernel runs on. Every buffer must be there, and be the device's own.
struct KernelArguments
{
    BoundBuffer source;
    BoundBuffer destination;
    BoundBuffer mask;
    BoundBuffer secondaryMask;
    BoundBuffer sampler;
    std::span<float const> parameters;
    std::shared_ptr<HardwareBuffer> processPixels;
    PixelRect rect; ///< Of the destination.
    /// Says that the kernel would set every byte of the destination to this, which a device may do in a faster way.
    std::optional<std::byte> fillByte;
    int writeQueue = 0; ///< The destination's, which the launch goes on.
};

/// A compiled kernel.
class CORVANE_API HardwareProgram
{
public:
    virtual ~HardwareProgram() = default;

    /// Puts the kernel on the arguments' write queue, behind the transfers and kernels before it on its buffers, and
    /// returns without waiting for its end; false when it cannot run. A later read of the host's sees its pixels. The
    /// prolongation is dropped once the kernel has ended, or at once when it was not launched.
    virtual bool Launch(KernelArguments const& arguments, Kernel::Counted<Prolongation> prolongation) = 0;
};

/// Something that compiles and runs kernels, with the programs that it has compiled so far. Any thread may use it.
/// It is to be owned by a shared_ptr, so that a build in the background can tell whether it is still there.
class CORVANE_API HardwareDevice : public std::enable_shared_from_this<HardwareDevice>
{
public:
    virtual ~HardwareDevice() = default;

    virtual HardwareKernelLanguage GetKernelLanguage() const = 0;
    /// Null when there is no room. The pixels are undefined.
    virtual std::shared_ptr<HardwareBuffer> CreateBuffer(int width, int height, int pixelSize) = 0;
    /// Null when the text doesn't compile; the compiler's log is traced. Called on a thread of the dispatcher, one
    /// build at a time in the process.
    virtual std::unique_ptr<HardwareProgram> Build(std::string const& text) = 0;
    /// What an earlier build left in the device's store of programs, or null. Called as a build is, just before it:
    /// a driver may compile here too.
    virtual std::unique_ptr<HardwareProgram> LoadBuilt(std::string const& /*text*/) { return nullptr; }
    /// Whether the device cannot finish its work at present, so that results may be missing.
    virtual bool IsBroken() = 0;
    /// Write queues are numbered from 0; work named for another number is refused.
    virtual int GetWriteQueueCount() const { return 1; }

    /// True while the text is being built. The first call for a text starts, in the background, its load from the
    /// device's store or else its build, and any number of callers make one build. Every text is built once, also one
    /// that fails.
    bool IsBuildPending(std::string const& text);
    /// Null while the text is not built, and for one that failed.
    HardwareProgram* GetProgram(std::string const& text);
    bool HasFailedToBuild(std::string const& text);

    /// Stands in for the inputs that a kernel doesn't read. Null on failure.
    std::shared_ptr<HardwareBuffer> GetIdentityBuffer();

    /// To be held from the first upload for a kernel until its result has been noted.
    std::unique_lock<Kernel::CriticalSection> GetRetainHardwareBufferSemaphoreGuard()
    {
        return std::unique_lock(m_retainLock);
    }

    /// False in a forked child of the process that made it, where its driver's threads are not, nor its work.
    bool IsOfThisProcess() const { return m_forkDepth == Kernel::GetForkDepth(); }

    /// Runs on this device that the CPU had to take over.
    void CountFailedKernel() { ++m_failedKernels; }
    std::uint64_t GetFailedKernels() const { return m_failedKernels; }

private:
    struct Program
    {
        bool built = false;
        std::unique_ptr<HardwareProgram> program; ///< Null after a failure.
    };

    void StartBuild(std::string const& text);

    unsigned const m_forkDepth = Kernel::GetForkDepth();
    Kernel::CriticalSection m_retainLock;
    Kernel::CriticalSection m_lock; ///< Guards the members below.
    std::map<std::string, Program> m_programs;
    std::shared_ptr<HardwareBuffer> m_identityBuffer;
    std::atomic<std::uint64_t> m_failedKernels{0};
};

/// Counts work that runs on other threads, so that what it needs can wait for its end.
class CORVANE_API WorkInFlight
{
public:
    void Add();
    void Remove();
    void Wait();

private:
    std::mutex m_lock;
    std::condition_variable m_ended;
    int m_count = 0;
};

/// Waits for every build that has been asked for, on any device, and runs them itself while no other thread does, so
/// that it may be called from any thread, a dispatched job's included. Then each kernel asked for so far is built or
/// broken, and a driver that keeps compiled kernels on disk has them there. Called from inside a build, where it would
/// wait for itself, it traces that and returns at once. Nobody needs to call it before the process ends: the builds
/// that have not started are dropped then, and the end waits for the one that runs.
CORVANE_API void WaitForKernelBuilds();

/// The first OpenCL GPU, or else any OpenCL device, or null. Nothing of a driver is loaded before this is called.
/// Programs that the device builds are kept in the store folder, when one is named, and a later device that is given
/// the same folder takes them from there rather than build them again. The folder is created when it is missing.
CORVANE_API std::shared_ptr<HardwareDevice> OpenOpenCLDevice(std::filesystem::path const& programStore = {});

} // namespace Raster
