#include "platform/raster/HardwareDevice.h"

#include "platform/kernel/Dispatch.h"
#include "platform/kernel/PerProcess.h"
#include "platform/kernel/ProcessEnd.h"
#include "platform/kernel/Trace.h"
#include "platform/raster/DriverWork.h"

#include <cstdlib>
#include <deque>
#include <functional>
#include <thread>

namespace Raster {
namespace {

/// The builds of every device, one at a time: the driver compiles one at a time anyway, and a process that ends then
/// waits for one build at most. A build that has not started when the process ends is dropped.
class BuildQueue
{
public:
    void Add(std::function<void()> build)
    {
        {
            std::lock_guard const lock(m_lock);
            if (m_closed)
                return;
            m_pending.push_back(std::move(build));
            if (m_runnerPosted || m_running)
                return;
            m_runnerPosted = true;
        }
        DriverWork::WaitBeforeEarlierHandlers();
        Kernel::Dispatch::DispatchInBackground([this] {
            std::unique_lock lock(m_lock);
            m_runnerPosted = false;
            RunPending(lock);
        });
    }

    /// Runs the pending builds itself when no thread does, so that it needs no idle worker.
    void Wait()
    {
        std::unique_lock lock(m_lock);
        if (m_runner == std::this_thread::get_id()) {
            Kernel::Trace("WaitForKernelBuilds is called from inside a kernel build, where it cannot wait\n");
            return;
        }
        while (m_running || (!m_closed && !m_pending.empty())) {
            if (!m_running)
                RunPending(lock);
            else
                m_changed.wait(lock);
        }
    }

    void Close()
    {
        std::deque<std::function<void()>> dropped;
        std::unique_lock lock(m_lock);
        m_closed = true;
        dropped.swap(m_pending);
        if (m_runner != std::this_thread::get_id())
            m_changed.wait(lock, [this] { return !m_running; });
        lock.unlock();
        dropped.clear();
    }

private:
    void RunPending(std::unique_lock<std::mutex>& lock)
    {
        if (m_running)
            return;
        m_running = true;
        m_runner = std::this_thread::get_id();
        while (!m_closed && !m_pending.empty()) {
            auto build = std::move(m_pending.front());
            m_pending.pop_front();
            lock.unlock();
            build();
            build = nullptr; // What it holds, a device say, goes before the lock is taken again.
            DriverWork::WaitBeforeEarlierHandlers();
            lock.lock();
        }
        m_running = false;
        m_runner = {};
        m_changed.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_pending;
    bool m_runnerPosted = false;
    bool m_running = false;
    std::thread::id m_runner; ///< Of the running build.
    bool m_closed = false;
};

/// The kernels that have been launched and have not ended, on every device.
class KernelsInFlight
{
public:
    bool Add()
    {
        std::lock_guard const lock(m_lock);
        if (m_closed)
            return false;
        ++m_count;
        return true;
    }

    void Remove()
    {
        std::lock_guard const lock(m_lock);
        if (--m_count == 0)
            m_ended.notify_all();
    }

    void Close()
    {
        std::unique_lock lock(m_lock);
        m_closed = true;
        m_ended.wait(lock, [this] { return m_count == 0; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_ended;
    int m_count = 0;
    bool m_closed = false;
};

/// Threads may still ask for builds and kernels while the process ends. A forked child waits for none of its parent's.
Kernel::PerProcess<BuildQueue> g_builds;
Kernel::PerProcess<KernelsInFlight> g_kernels;
std::atomic<void (*)()> g_finish{nullptr};

} // namespace

bool DriverWork::KernelStarting()
{
    return g_kernels->Add();
}

void DriverWork::KernelEnded()
{
    g_kernels->Remove();
}

void DriverWork::WaitBeforeEarlierHandlers()
{
    // Made here if need be: a thread that asks for its first build or kernel while the process ends must find them
    // closed, since the driver's own exit handlers may already be tearing it down.
    Kernel::CallAtProcessEnd([] {
        g_builds->Close();
        g_kernels->Close();
        if (auto* const finish = g_finish.load())
            finish();
    });
}

void DriverWork::SetFinish(void (*finish)())
{
    g_finish = finish;
}

void WorkInFlight::Add()
{
    std::lock_guard const lock(m_lock);
    ++m_count;
}

void WorkInFlight::Remove()
{
    std::lock_guard const lock(m_lock);
    if (--m_count == 0)
        m_ended.notify_all();
}

void WorkInFlight::Wait()
{
    std::unique_lock lock(m_lock);
    m_ended.wait(lock, [this] { return m_count == 0; });
}

bool HardwareDevice::IsBuildPending(std::string const& text)
{
    {
        std::lock_guard const lock(m_lock);
        auto const [found, added] = m_programs.try_emplace(text);
        if (!added)
            return !found->second.built;
    }
    // Callers that come meanwhile see a text that is not yet built, and decline.
    StartBuild(text);
    return true;
}

void HardwareDevice::StartBuild(std::string const& text)
{
    if (weak_from_this().expired()) {
        Kernel::Trace("A kernel cannot be built in the background on a device that no shared_ptr owns\n");
        std::lock_guard const lock(m_lock);
        m_programs[text].built = true;
        return;
    }
    // The job holds the device only while it builds: a device that is closed before its build starts drops it.
    g_builds->Add([device = weak_from_this(), text] {
        auto const self = device.lock();
        if (!self)
            return;
        std::unique_ptr<HardwareProgram> program;
        try {
            // A load from the store may compile too, so it is no work for the caller's thread.
            program = self->LoadBuilt(text);
            if (!program)
                program = self->Build(text);
        } catch (std::exception const& failure) {
            Kernel::Trace(std::string("A kernel cannot be built: ") + failure.what() + "\n");
        }
        std::lock_guard const lock(self->m_lock);
        self->m_programs[text] = {true, std::move(program)};
    });
}

HardwareProgram* HardwareDevice::GetProgram(std::string const& text)
{
    std::lock_guard const lock(m_lock);
    auto const found = m_programs.find(text);
    return found != m_programs.end() ? found->second.program.get() : nullptr;
}

bool HardwareDevice::HasFailedToBuild(std::string const& text)
{
    std::lock_guard const lock(m_lock);
    auto const found = m_programs.find(text);
    return found != m_programs.end() && found->second.built && !found->second.program;
}

std::shared_ptr<HardwareBuffer> HardwareDevice::GetIdentityBuffer()
{
    constexpr int largestPixel = 4 * sizeof(float);
    std::lock_guard const lock(m_lock);
    if (!m_identityBuffer)
        m_identityBuffer = CreateBuffer(1, 1, largestPixel);
    return m_identityBuffer;
}

void WaitForKernelBuilds()
{
    g_builds->Wait();
}

} // namespace Raster
