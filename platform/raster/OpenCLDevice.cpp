#include "platform/kernel/Environment.h"
#include "platform/kernel/Immortal.h"
#include "platform/kernel/ProcessEnd.h"
#include "platform/kernel/StoreFile.h"
#include "platform/kernel/Trace.h"
#include "platform/raster/DriverCache.h"
#include "platform/raster/DriverWork.h"
#include "platform/raster/HardwareDevice.h"
#include "platform/raster/KernelFragments.h"

#define CL_TARGET_OPENCL_VERSION 120
#include <CL/cl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <vector>

namespace Raster {
namespace {

template <class Object>
using ClHandle = std::shared_ptr<std::remove_pointer_t<Object>>;

/// A forked child lets go of its parent's objects without telling the driver, whose threads it doesn't have: the call
/// could wait for them for ever.
template <class Object, class Release>
ClHandle<Object> Own(Object object, Release release)
{
    auto const releaseHere = [release, forkDepth = Kernel::GetForkDepth()](Object owned) {
        if (forkDepth == Kernel::GetForkDepth())
            release(owned);
    };
    return object ? ClHandle<Object>(object, releaseHere) : nullptr;
}

/// The driver, once loaded, is of the process that loaded it.
std::atomic<unsigned> g_driverForkDepth{0};
std::atomic<bool> g_driverLoaded{false};

bool IsDriverOfThisProcess()
{
    return !g_driverLoaded || g_driverForkDepth == Kernel::GetForkDepth();
}

/// Every device's queues, so that the process's end can wait for all that they hold, whether it was counted or not.
struct AllQueues
{
    std::mutex lock;
    std::vector<std::weak_ptr<std::remove_pointer_t<cl_command_queue>>> queues;
};

Kernel::Immortal<AllQueues> g_queues;

void FinishAllQueues()
{
    if (!IsDriverOfThisProcess())
        return;
    std::vector<std::shared_ptr<std::remove_pointer_t<cl_command_queue>>> live;
    {
        std::lock_guard const lock(g_queues->lock);
        for (auto const& queue : g_queues->queues) {
            if (auto held = queue.lock())
                live.push_back(std::move(held));
        }
    }
    for (auto const& queue : live)
        clFinish(queue.get());
}

using Sizes = std::array<std::size_t, 3>;

/// Fixed, because a driver that is left to choose compiles anew for each size of rectangle, and because the kernels'
/// texts rely on it.
constexpr Sizes WorkGroup{KernelGroupWidth, 1, 1};

using Event = ClHandle<cl_event>;

/// The commands that a buffer's next commands must wait for.
struct BufferEvents
{
    Event lastWrite;
    std::vector<Event> readsSinceWrite; ///< A write must not overtake them.
};

/// What a device's buffers and programs share with it, and may need after it has gone. The queue may run its
/// commands in any order, so each waits only for those that it depends on: what it reads must have been written, and
/// what it writes must have been read by the commands before.
struct Connection
{
    ClHandle<cl_context> context;
    std::vector<ClHandle<cl_command_queue>> writeQueues; ///< By number.
    std::shared_ptr<Kernel::CriticalSection> eventsLock; ///< Guards the BufferEvents of every buffer.
    /// The prolongations that wait for their kernels' ends. The device waits for them before it lets its queues go.
    std::shared_ptr<WorkInFlight> prolonged;

    /// Null for a number that names no queue.
    cl_command_queue GetQueue(int number) const
    {
        return number >= 0 && number < std::ssize(writeQueues) ? writeQueues[number].get() : nullptr;
    }

    ClHandle<cl_mem> Allocate(cl_mem_flags flags, std::size_t size, void const* contents = nullptr) const
    {
        return Own(clCreateBuffer(context.get(), flags, size, const_cast<void*>(contents), nullptr),
                   clReleaseMemObject);
    }
};

/// One command's place among the commands on its buffers: enqueue it with the wait list and the event, then record it.
class Dependencies
{
public:
    void Reads(BufferEvents& events)
    {
        m_read.push_back(&events);
        Add(events.lastWrite);
    }

    void Writes(BufferEvents& events)
    {
        m_written.push_back(&events);
        Add(events.lastWrite);
        for (Event const& read : events.readsSinceWrite)
            Add(read);
    }

    cl_uint GetCount() const { return static_cast<cl_uint>(m_waitList.size()); }
    cl_event const* GetWaitList() const { return m_waitList.empty() ? nullptr : m_waitList.data(); }
    cl_event* GetEvent() { return &m_event; }

    /// Only once the command has been enqueued. Returns its event.
    Event Record()
    {
        Event event = Own(m_event, clReleaseEvent);
        for (BufferEvents* const read : m_read) {
            std::erase_if(read->readsSinceWrite, &IsComplete);
            read->readsSinceWrite.push_back(event);
        }
        for (BufferEvents* const written : m_written) {
            written->lastWrite = event;
            written->readsSinceWrite.clear();
        }
        return event;
    }

private:
    static bool IsComplete(Event const& event)
    {
        cl_int status = CL_QUEUED;
        clGetEventInfo(event.get(), CL_EVENT_COMMAND_EXECUTION_STATUS, sizeof status, &status, nullptr);
        return status == CL_COMPLETE;
    }

    void Add(Event const& event)
    {
        if (event && std::ranges::find(m_waitList, event.get()) == m_waitList.end())
            m_waitList.push_back(event.get());
    }

    std::vector<cl_event> m_waitList;
    std::vector<BufferEvents*> m_read;
    std::vector<BufferEvents*> m_written;
    cl_event m_event = nullptr;
};

struct Prolonged
{
    Kernel::Counted<Prolongation> prolongation;
    std::shared_ptr<WorkInFlight> prolonged;
    bool programsFirst = false; ///< The driver compiles more for a program's first kernel.
};

void EndProlonged(std::unique_ptr<Prolonged> ended)
{
    auto const prolonged = std::move(ended->prolonged);
    if (ended->programsFirst)
        DriverWork::WaitBeforeEarlierHandlers();
    ended.reset();
    prolonged->Remove();
    DriverWork::KernelEnded();
}

/// Runs on a thread of the driver. What the prolongation gives back outlives no device, since a device waits for this.
void CL_CALLBACK EndProlongation(cl_event, cl_int, void* data)
{
    EndProlonged(std::unique_ptr<Prolonged>(static_cast<Prolonged*>(data)));
}

/// Keeps the prolongation until the command has ended, also in failure. The command has been counted as starting.
void Prolong(Connection const& connection, Event const& event, Kernel::Counted<Prolongation> prolongation,
             bool programsFirst)
{
    connection.prolonged->Add();
    std::unique_ptr<Prolonged> kept(new Prolonged{std::move(prolongation), connection.prolonged, programsFirst});
    if (clSetEventCallback(event.get(), CL_COMPLETE, EndProlongation, kept.get()) == CL_SUCCESS) {
        kept.release();
        return;
    }
    cl_event const waited = event.get();
    clWaitForEvents(1, &waited);
    EndProlonged(std::move(kept));
}

class OpenCLBuffer final : public HardwareBuffer
{
public:
    /// The transfers go on the write queue of the images that the device holds.
    OpenCLBuffer(Connection connection, ClHandle<cl_mem> memory, std::size_t width, std::size_t pixelSize)
        : m_connection(std::move(connection)), m_queue(m_connection.GetQueue(0)), m_memory(std::move(memory)),
          m_width(width), m_pixelSize(pixelSize)
    {}

    cl_mem Get() const { return m_memory.get(); }
    BufferEvents& GetEvents() { return m_events; }

    /// Waits for the kernels that still read the buffer, and for no others.
    bool Write(PixelRect const& rect, std::byte const* pixels) override
    {
        return Transfer(clEnqueueWriteBufferRect, rect, pixels, &Dependencies::Writes);
    }

    /// Waits for the commands that write the buffer, and for no others.
    bool Read(PixelRect const& rect, std::byte* pixels) override
    {
        return Transfer(clEnqueueReadBufferRect, rect, pixels, &Dependencies::Reads);
    }

    /// Null when it could not be enqueued.
    Event Fill(cl_command_queue queue, std::byte value, std::size_t rows)
    {
        std::lock_guard const lock(*m_connection.eventsLock);
        Dependencies dependencies;
        dependencies.Writes(m_events);
        if (clEnqueueFillBuffer(queue, Get(), &value, sizeof value, 0, rows * m_width * m_pixelSize,
                                dependencies.GetCount(), dependencies.GetWaitList(),
                                dependencies.GetEvent()) != CL_SUCCESS)
            return nullptr;
        return dependencies.Record();
    }

private:
    template <class Enqueue, class Byte>
    bool Transfer(Enqueue enqueue, PixelRect const& rect, Byte* pixels, void (Dependencies::*use)(BufferEvents&))
    {
        // A forked child cannot reach its parent's device, nor can a process that ends.
        DriverWork::Call const call;
        if (!IsDriverOfThisProcess() || !call)
            return false;
        Sizes const origin{rect.left * m_pixelSize, static_cast<std::size_t>(rect.top), 0};
        Sizes const hostOrigin{};
        Sizes const region{rect.Width() * m_pixelSize, static_cast<std::size_t>(rect.Height()), 1};
        Event event;
        {
            std::lock_guard const lock(*m_connection.eventsLock);
            Dependencies dependencies;
            (dependencies.*use)(m_events);
            if (enqueue(m_queue, Get(), CL_FALSE, origin.data(), hostOrigin.data(), region.data(),
                        m_width * m_pixelSize, 0, 0, 0, pixels, dependencies.GetCount(), dependencies.GetWaitList(),
                        dependencies.GetEvent()) != CL_SUCCESS)
                return false;
            event = dependencies.Record();
        }
        // The host's memory is the caller's again when this returns.
        cl_event const waited = event.get();
        return clWaitForEvents(1, &waited) == CL_SUCCESS;
    }

    Connection m_connection;
    cl_command_queue m_queue;
    ClHandle<cl_mem> m_memory;
    std::size_t m_width;
    std::size_t m_pixelSize;
    BufferEvents m_events; ///< Guarded by the connection's lock.
};

class OpenCLProgram final : public HardwareProgram
{
public:
    OpenCLProgram(Connection connection, ClHandle<cl_kernel> kernel)
        : m_connection(std::move(connection)), m_kernel(std::move(kernel))
    {}

    bool Launch(KernelArguments const& arguments, Kernel::Counted<Prolongation> prolongation) override
    {
        cl_command_queue const queue = m_connection.GetQueue(arguments.writeQueue);
        auto* const destination = dynamic_cast<OpenCLBuffer*>(arguments.destination.buffer.get());
        // The driver compiles more at a program's first launch.
        if (!queue || !destination || (!m_launched && !DriverCache::HasRoom()) || !DriverWork::KernelStarting())
            return false;
        Event const event = arguments.fillByte
                                ? destination->Fill(queue, *arguments.fillByte, arguments.destination.height)
                                : Enqueue(queue, *destination, arguments);
        if (!event) {
            DriverWork::KernelEnded();
            return false;
        }
        // Nothing waits here for the kernel's end: the prolongation keeps its buffers until then.
        Prolong(m_connection, event, std::move(prolongation), !m_launched.exchange(true));
        return clFlush(queue) == CL_SUCCESS;
    }

private:
    /// Null when it could not be enqueued.
    Event Enqueue(cl_command_queue queue, OpenCLBuffer& destination, KernelArguments const& arguments)
    {
        auto const parameters = m_connection.Allocate(CL_MEM_READ_ONLY | CL_MEM_COPY_HOST_PTR,
                                                      arguments.parameters.size_bytes(), arguments.parameters.data());
        if (!parameters)
            return nullptr;
        // The kernel's first group starts on a multiple of 32 pixels.
        auto const width = static_cast<std::size_t>(arguments.rect.right - (arguments.rect.left & ~31));
        std::size_t const groups = (width + WorkGroup[0] - 1) / WorkGroup[0];
        Sizes const items{groups * WorkGroup[0], static_cast<std::size_t>(arguments.rect.Height())};

        std::lock_guard const lock(m_lock);
        if (!Bind(arguments, parameters.get()))
            return nullptr;
        std::lock_guard const eventsLock(*m_connection.eventsLock);
        Dependencies dependencies;
        for (std::shared_ptr<HardwareBuffer> const& input :
             {arguments.source.buffer, arguments.mask.buffer, arguments.secondaryMask.buffer, arguments.sampler.buffer,
              arguments.processPixels}) {
            auto* const own = dynamic_cast<OpenCLBuffer*>(input.get());
            if (own && own != &destination)
                dependencies.Reads(own->GetEvents());
        }
        dependencies.Writes(destination.GetEvents());
        if (clEnqueueNDRangeKernel(queue, m_kernel.get(), 2, nullptr, items.data(), WorkGroup.data(),
                                   dependencies.GetCount(), dependencies.GetWaitList(),
                                   dependencies.GetEvent()) != CL_SUCCESS)
            return nullptr;
        return dependencies.Record();
    }

    /// In the order of the per-pixel fragment's parameters.
    bool Bind(KernelArguments const& arguments, cl_mem parameters) const
    {
        cl_uint index = 0;
        auto const set = [&](auto const& value) {
            return clSetKernelArg(m_kernel.get(), index++, sizeof value, &value) == CL_SUCCESS;
        };
        auto const setBuffer = [&](std::shared_ptr<HardwareBuffer> const& buffer) {
            auto const* const own = dynamic_cast<OpenCLBuffer const*>(buffer.get());
            return own && set(own->Get());
        };
        auto const setImage = [&](BoundBuffer const& image) {
            return setBuffer(image.buffer) && set(std::array<cl_int, 2>{image.width, image.height});
        };
        PixelRect const& rect = arguments.rect;
        return setImage(arguments.source) && setImage(arguments.destination) && setImage(arguments.mask) &&
               setImage(arguments.secondaryMask) && setImage(arguments.sampler) && set(parameters) &&
               setBuffer(arguments.processPixels) &&
               set(std::array<cl_int, 4>{rect.left, rect.top, rect.right, rect.bottom});
    }

    Connection m_connection;
    ClHandle<cl_kernel> m_kernel;
    Kernel::CriticalSection m_lock; ///< A kernel object holds its arguments, so it serves one launch at a time.
    std::atomic<bool> m_launched{false};
};

/// What a stored kernel's file holds before the driver's binary, so that nothing of a damaged, foreign or half
/// written file reaches the driver: the length of the rest, a checksum of it, and the full key it was built for.
struct StoredKernelHeader
{
    static constexpr std::array<std::uint8_t, 8> Magic{'C', 'v', 'K', 'e', 'r', 'n', 'e', 'l'};
    static constexpr std::uint32_t Version = 1;
    /// Magic, version, key length, binary length, checksum.
    static constexpr std::size_t Size = 8 + 4 + 4 + 8 + 8;
    /// The driver's binaries here are some hundred kilobytes; a file beyond this is not one of them.
    static constexpr std::uintmax_t MaxFileBytes = 64ull << 20;

    /// FNV-1a, 64 bits; a second seed gives a second, independent hash.
    static std::uint64_t Hash(std::span<std::uint8_t const> bytes, std::uint64_t seed = 0)
    {
        std::uint64_t hash = 14695981039346656037ull ^ (seed * 0x9e3779b97f4a7c15ull);
        for (std::uint8_t const byte : bytes)
            hash = (hash ^ byte) * 1099511628211ull;
        return hash;
    }

    static Kernel::Bytes Wrap(std::string const& key, std::span<unsigned char const> binary)
    {
        Kernel::Bytes file(Magic.begin(), Magic.end());
        auto const put = [&](std::uint64_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                file.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        };
        Kernel::Bytes checked(key.begin(), key.end());
        checked.insert(checked.end(), binary.begin(), binary.end());
        put(Version, 4);
        put(key.size(), 4);
        put(binary.size(), 8);
        put(Hash(checked), 8);
        file.insert(file.end(), checked.begin(), checked.end());
        return file;
    }

    /// Empty when the file is sound and built for the key, and then the binary is set; else what is wrong.
    static std::string Check(Kernel::Bytes const& file, std::string const& key, std::span<std::uint8_t const>& binary)
    {
        auto const get = [&](std::size_t at, int bytes) {
            std::uint64_t value = 0;
            for (int i = 0; i < bytes; ++i)
                value |= std::uint64_t(file[at + i]) << (8 * i);
            return value;
        };
        if (file.size() < Size || !std::equal(Magic.begin(), Magic.end(), file.begin()))
            return "not a stored kernel";
        if (get(8, 4) != Version)
            return "written by another version";
        std::uint64_t const keyLength = get(12, 4);
        std::uint64_t const binaryLength = get(16, 8);
        if (binaryLength > MaxFileBytes || file.size() - Size != keyLength + binaryLength)
            return "its length is not the one it gives";
        std::span<std::uint8_t const> const checked(file.data() + Size, file.size() - Size);
        if (Hash(checked) != get(24, 8))
            return "its checksum does not match";
        if (keyLength != key.size() || !std::equal(key.begin(), key.end(), checked.begin()))
            return "built for another kernel, device, driver or options";
        binary = checked.subspan(keyLength);
        return {};
    }
};

/// How long a build waits for another process that builds the same kernel: far longer than a build takes, but not for
/// ever, since that process may have been stopped.
constexpr std::chrono::seconds MaxBuildLockWait{30};

class OpenCLDevice final : public HardwareDevice
{
public:
    OpenCLDevice(cl_device_id device, Connection connection, std::filesystem::path store)
        : m_device(device), m_connection(std::move(connection)), m_store(std::move(store))
    {
        if (m_store.empty())
            return;
        // What is there can still be loaded.
        auto const problem = Kernel::StoreFile::PrepareFolder(m_store);
        m_storeWritable = problem.empty();
        if (!m_storeWritable)
            Kernel::Trace("Kernels built here are not kept for later processes: " + m_store.string() + ": " + problem +
                          "\n");
    }

    /// The prolongations give back buffers whose last commands may still run: they must end while the queues are there.
    ~OpenCLDevice() override
    {
        // In a forked child the parent's kernels never end, and the driver cannot be asked.
        if (!IsOfThisProcess())
            return;
        IsBroken();
        m_connection.prolonged->Wait();
    }

    HardwareKernelLanguage GetKernelLanguage() const override { return HardwareKernelLanguage::Macros; }
    int GetWriteQueueCount() const override { return static_cast<int>(m_connection.writeQueues.size()); }

    bool IsBroken() override
    {
        return !std::ranges::all_of(m_connection.writeQueues,
                                    [](auto const& queue) { return clFinish(queue.get()) == CL_SUCCESS; });
    }

    std::shared_ptr<HardwareBuffer> CreateBuffer(int width, int height, int pixelSize) override
    {
        DriverWork::Call const call;
        if (!call)
            return nullptr;
        auto memory = m_connection.Allocate(CL_MEM_READ_WRITE, static_cast<std::size_t>(width) * height * pixelSize);
        return memory ? std::make_shared<OpenCLBuffer>(m_connection, std::move(memory), width, pixelSize) : nullptr;
    }

    /// Other processes that build the same kernel wait, and then load this one's file from the store: the driver's
    /// own cache does not bear two processes building one kernel at once. Without a store that can be written the lock
    /// is in that cache.
    std::unique_ptr<HardwareProgram> Build(std::string const& text) override
    {
        if (!DriverCache::HasRoom())
            return nullptr;
        auto const lockFolder = m_storeWritable ? m_store : DriverCache::GetFolder();
        Kernel::StoreFile::FileLock::Attempt held;
        if (!lockFolder.empty()) {
            std::error_code ignored;
            std::filesystem::create_directories(lockFolder, ignored);
            auto const lock = lockFolder / GetStoredPath(text).filename().replace_extension(".lock");
            // The other process's file is taken as soon as it is there, even while that process still holds the lock.
            std::unique_ptr<HardwareProgram> loaded;
            held = Kernel::StoreFile::FileLock::Acquire(lock, MaxBuildLockWait, [&, stored = Stamp(text)]() mutable {
                if (Stamp(text) == stored)
                    return false;
                stored = Stamp(text);
                loaded = LoadBuilt(text);
                return loaded != nullptr;
            });
            if (loaded)
                return loaded;
            // Building beside another process's build would harm the driver's cache. Such a kernel runs on the CPU.
            if (held.waitedOut) {
                if (!Kernel::IsProcessEnding())
                    Kernel::Trace("A kernel is not built: " + held.problem + "\n");
                return nullptr;
            }
            if (!held.lock)
                TraceOnce("Kernel builds are not shared with other processes: " + held.problem + "\n");
        }
        if (held.lock && !m_store.empty()) {
            if (auto built = LoadBuilt(text))
                return built;
        }
        char const* source = text.c_str();
        auto const program =
            Own(clCreateProgramWithSource(m_connection.context.get(), 1, &source, nullptr, nullptr), clReleaseProgram);
        if (!program)
            return nullptr;
        if (clBuildProgram(program.get(), 1, &m_device, GetBuildOptions().c_str(), nullptr, nullptr) != CL_SUCCESS) {
            Kernel::Trace("A kernel does not compile:\n" + GetBuildLog(program.get()) + "\n");
            return nullptr;
        }
        auto result = MakeProgram(program.get());
        if (result)
            Store(text, program.get());
        return result;
    }

    /// The store is the user's own cache: its checks keep a damaged, foreign or half written file from the driver,
    /// which trusts what it is given, but not a forged one, whose checksum is made to match.
    std::unique_ptr<HardwareProgram> LoadBuilt(std::string const& text) override
    {
        // The driver compiles here too.
        if (m_store.empty() || !DriverCache::HasRoom())
            return nullptr;
        auto const path = GetStoredPath(text);
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
            return nullptr;
        auto const contents = Kernel::File::Read(path.string(), StoredKernelHeader::MaxFileBytes);
        std::string problem = contents.problem;
        std::span<std::uint8_t const> binary;
        if (contents.bytes)
            problem = StoredKernelHeader::Check(*contents.bytes, GetStoreKey(text), binary);
        if (!problem.empty()) {
            TraceIgnored(path, problem);
            return nullptr;
        }
        std::size_t const size = binary.size();
        unsigned char const* data = binary.data();
        auto const program =
            Own(clCreateProgramWithBinary(m_connection.context.get(), 1, &m_device, &size, &data, nullptr, nullptr),
                clReleaseProgram);
        // A file that the driver doesn't take, say from another version of it, is built again and replaced.
        if (!program ||
            clBuildProgram(program.get(), 1, &m_device, GetBuildOptions().c_str(), nullptr, nullptr) != CL_SUCCESS) {
            TraceIgnored(path, "the driver does not take it");
            return nullptr;
        }
        return MakeProgram(program.get());
    }

private:
    std::unique_ptr<HardwareProgram> MakeProgram(cl_program program) const
    {
        auto kernel = Own(clCreateKernel(program, KernelEntryPoint, nullptr), clReleaseKernel);
        return kernel ? std::make_unique<OpenCLProgram>(m_connection, std::move(kernel)) : nullptr;
    }

    /// Once per file in the process; it is replaced by the build that follows.
    void TraceIgnored(std::filesystem::path const& path, std::string const& problem)
    {
        TraceOnce("A stored kernel is ignored and built again: " + path.string() + ": " + problem + "\n");
    }

    /// A problem that each kernel would meet again is told once.
    void TraceOnce(std::string const& text)
    {
        std::lock_guard const lock(m_tracedLock);
        if (m_traced.insert(text).second)
            Kernel::Trace(text);
    }

    /// Tells the stored file that another process has put in place from the one that was there.
    std::pair<std::filesystem::file_time_type, std::uintmax_t> Stamp(std::string const& text) const
    {
        if (m_store.empty())
            return {};
        std::error_code error;
        auto const path = GetStoredPath(text);
        return {std::filesystem::last_write_time(path, error), std::filesystem::file_size(path, error)};
    }

    /// All that the binary depends on: the device, its driver, the options and the whole text.
    std::string GetStoreKey(std::string const& text) const
    {
        char textHash[40];
        std::snprintf(textHash, sizeof textHash, "%016llx%016llx",
                      static_cast<unsigned long long>(StoredKernelHeader::Hash(Kernel::AsBytes(text))),
                      static_cast<unsigned long long>(StoredKernelHeader::Hash(Kernel::AsBytes(text), 1)));
        return GetDeviceInfo(CL_DEVICE_NAME) + '\n' + GetDeviceInfo(CL_DRIVER_VERSION) + '\n' + GetBuildOptions() +
               '\n' + std::to_string(text.size()) + '\n' + textHash;
    }

    /// Named after the key, which the file holds too, so that two keys with one name cannot be confused.
    std::filesystem::path GetStoredPath(std::string const& text) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "%016llx.bin",
                      static_cast<unsigned long long>(StoredKernelHeader::Hash(Kernel::AsBytes(GetStoreKey(text)))));
        return m_store / name;
    }

    /// A failure only costs a build in a later process.
    void Store(std::string const& text, cl_program program)
    {
        std::size_t size = 0;
        if (!m_storeWritable ||
            clGetProgramInfo(program, CL_PROGRAM_BINARY_SIZES, sizeof size, &size, nullptr) != CL_SUCCESS || size == 0)
            return;
        std::vector<unsigned char> binary(size);
        unsigned char* data = binary.data();
        if (clGetProgramInfo(program, CL_PROGRAM_BINARIES, sizeof data, &data, nullptr) != CL_SUCCESS)
            return;
        Kernel::StoreFile::RemoveStaleTemporaries(m_store);
        auto const file = StoredKernelHeader::Wrap(GetStoreKey(text), binary);
        auto const problem = Kernel::StoreFile::WriteReplacing(GetStoredPath(text), file);
        if (!problem.empty())
            TraceOnce("A built kernel cannot be stored in " + m_store.string() + ": " + problem + "\n");
    }

    std::string GetDeviceInfo(cl_device_info what) const
    {
        std::size_t size = 0;
        clGetDeviceInfo(m_device, what, 0, nullptr, &size);
        std::string info(size, '\0');
        clGetDeviceInfo(m_device, what, size, info.data(), nullptr);
        return info;
    }

    /// Where the device can, it divides as exactly as the CPU does.
    std::string GetBuildOptions() const
    {
        cl_device_fp_config abilities = 0;
        clGetDeviceInfo(m_device, CL_DEVICE_SINGLE_FP_CONFIG, sizeof abilities, &abilities, nullptr);
        std::string options = "-cl-std=CL1.2 -w";
        if (abilities & CL_FP_CORRECTLY_ROUNDED_DIVIDE_SQRT)
            options += " -cl-fp32-correctly-rounded-divide-sqrt";
        return options;
    }

    std::string GetBuildLog(cl_program program) const
    {
        std::size_t size = 0;
        clGetProgramBuildInfo(program, m_device, CL_PROGRAM_BUILD_LOG, 0, nullptr, &size);
        std::vector<char> log(size + 1);
        clGetProgramBuildInfo(program, m_device, CL_PROGRAM_BUILD_LOG, size, log.data(), nullptr);
        return log.data();
    }

    cl_device_id m_device;
    Connection m_connection;
    std::filesystem::path m_store; ///< Empty when programs are not kept.
    bool m_storeWritable = false;
    Kernel::CriticalSection m_tracedLock;
    std::set<std::string> m_traced; ///< What has been traced once.
};

std::vector<cl_platform_id> GetPlatforms()
{
    cl_uint count = 0;
    if (clGetPlatformIDs(0, nullptr, &count) != CL_SUCCESS)
        return {};
    std::vector<cl_platform_id> platforms(count);
    return clGetPlatformIDs(count, platforms.data(), nullptr) == CL_SUCCESS ? platforms : decltype(platforms)();
}

/// Out of order where the device can: commands then wait only for those that they depend on. In order they also wait
/// for the others, which is slower but gives the same pixels.
cl_command_queue_properties GetQueueProperties(cl_device_id device)
{
    cl_command_queue_properties abilities = 0;
    clGetDeviceInfo(device, CL_DEVICE_QUEUE_PROPERTIES, sizeof abilities, &abilities, nullptr);
    return abilities & CL_QUEUE_OUT_OF_ORDER_EXEC_MODE_ENABLE;
}

std::shared_ptr<HardwareDevice> OpenFirstDevice(cl_platform_id platform, cl_device_type type,
                                                std::filesystem::path const& store)
{
    cl_device_id device = nullptr;
    if (clGetDeviceIDs(platform, type, 1, &device, nullptr) != CL_SUCCESS)
        return nullptr;
    auto const context = Own(clCreateContext(nullptr, 1, &device, nullptr, nullptr, nullptr), clReleaseContext);
    auto const queue = context ? Own(clCreateCommandQueue(context.get(), device, GetQueueProperties(device), nullptr),
                                     clReleaseCommandQueue)
                               : nullptr;
    if (queue) {
        std::lock_guard const lock(g_queues->lock);
        std::erase_if(g_queues->queues, [](auto const& known) { return known.expired(); });
        g_queues->queues.push_back(queue);
        DriverWork::SetFinish(FinishAllQueues);
    }
    // One write queue serves every image; the commands on it wait only for those on their buffers.
    return queue ? std::make_shared<OpenCLDevice>(device,
                                                  Connection{context,
                                                             {queue},
                                                             std::make_shared<Kernel::CriticalSection>(),
                                                             std::make_shared<WorkInFlight>()},
                                                  store)
                 : nullptr;
}

} // namespace

std::shared_ptr<HardwareDevice> OpenOpenCLDevice(std::filesystem::path const& programStore)
{
    if (!DriverCache::Choose())
        return nullptr;
    // The driver loads its compiler here, which must not be torn down beneath it: the end waits for the opening, and
    // then for the driver's handlers that the loading registers.
    DriverWork::WaitBeforeEarlierHandlers();
    DriverWork::Call const call;
    if (!call)
        return nullptr;
    struct HandlersFirst
    {
        ~HandlersFirst() { DriverWork::WaitBeforeEarlierHandlers(); }
    } const handlersFirst;
    {
        // The driver's threads stay with the process that loaded it, and a forked child would wait for them for ever.
        auto const forks = Kernel::HoldOffForks();
        if (!IsDriverOfThisProcess()) {
            Kernel::Trace("No OpenCL device is opened: the driver was loaded before this process was forked\n");
            return nullptr;
        }
        g_driverForkDepth = Kernel::GetForkDepth();
        g_driverLoaded = true;
    }
    DriverCache::LoadingScope const loading;
    auto const platforms = GetPlatforms();
    for (cl_device_type const type : std::array<cl_device_type, 2>{CL_DEVICE_TYPE_GPU, CL_DEVICE_TYPE_ALL}) {
        for (cl_platform_id const platform : platforms) {
            if (auto device = OpenFirstDevice(platform, type, programStore))
                return device;
        }
    }
    return nullptr;
}

} // namespace Raster
