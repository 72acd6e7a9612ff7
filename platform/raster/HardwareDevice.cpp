#include "platform/raster/HardwareDevice.h"

#include "platform/kernel/Dispatch.h"
#include "platform/kernel/Trace.h"

#include <cstdlib>

namespace Raster {
namespace {

/// The builds that have been started and have not yet ended, on every device.
WorkInFlight g_builds;

/// Counts one build as in flight for as long as it lives, so that a build that is dropped unrun ends too.
class BuildTicket
{
public:
    BuildTicket() { g_builds.Add(); }
    ~BuildTicket() { g_builds.Remove(); }
    BuildTicket(BuildTicket const&) = delete;
    BuildTicket& operator=(BuildTicket const&) = delete;
};

} // namespace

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
    std::unique_ptr<HardwareProgram> stored;
    try {
        stored = LoadBuilt(text);
    } catch (std::exception const& failure) {
        Kernel::Trace(std::string("A stored kernel cannot be loaded: ") + failure.what() + "\n");
    }
    if (stored) {
        std::lock_guard const lock(m_lock);
        m_programs[text] = {true, std::move(stored)};
        return false;
    }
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
    // A driver that is loaded before the first build tears itself down after this has waited at exit.
    static bool const waitsAtExit = std::atexit(WaitForKernelBuilds) == 0;
    (void)waitsAtExit;
    // The job holds the device only while it builds: a device that is closed before its build starts drops it.
    auto ticket = std::make_shared<BuildTicket>();
    Kernel::Dispatch::DispatchInBackground([device = weak_from_this(), text, ticket] {
        auto const self = device.lock();
        if (!self)
            return;
        std::unique_ptr<HardwareProgram> program;
        try {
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
    g_builds.Wait();
}

} // namespace Raster
