/*
 * Lets tests run pixel work on an OpenCL device whose faults they can switch on. TestDevice
 * forwards to the real device and wraps each program it builds, so that launches pass through the
 * test's switches too. RunOn measures what a piece of work did by comparing the kernel counters
 * before and after it.
 */
#include "tests/support/Device.h"

#include <cstdlib>

namespace Testing {
namespace {

using namespace Raster;

class SwitchedProgram : public HardwareProgram
{
public:
    SwitchedProgram(std::unique_ptr<HardwareProgram> program, TestDevice const& device)
        : m_program(std::move(program)), m_device(device)
    {}

    // The probe goes in first, so it is held even for a refused launch. With launches off the real
    // program is not called, and the prolongation ends when this returns.
    bool Launch(KernelArguments const& arguments, Kernel::Counted<Prolongation> prolongation) override
    {
        if (prolongation)
            prolongation->slots.back() = m_device.probe;
        return m_device.launches && m_program->Launch(arguments, std::move(prolongation));
    }

private:
    std::unique_ptr<HardwareProgram> m_program;
    TestDevice const& m_device; ///< Owns the program.
};

} // namespace

void PrepareDeviceEnvironment()
{
    // With 0 as its last argument, setenv leaves a variable alone that is already set.
    constexpr int keepExisting = 0;
    setenv("POCL_CACHE_DIR", KERNEL_CACHE_FOLDER, keepExisting);
    // The driver's handler would swallow a division by zero anywhere in the process.
    setenv("POCL_SIGFPE_HANDLER", "0", keepExisting);
}

TestDevice::TestDevice()
{
    // Must come before the device is opened, as the driver reads these variables when it starts.
    PrepareDeviceEnvironment();
    m_device = OpenOpenCLDevice();
    if (!m_device)
        throw Kernel::Exception("These tests need an OpenCL device; scripts/setup installs one");
}

std::shared_ptr<HardwareBuffer> TestDevice::CreateBuffer(int width, int height, int pixelSize)
{
    return hasRoom ? m_device->CreateBuffer(width, height, pixelSize) : nullptr;
}

std::unique_ptr<HardwareProgram> TestDevice::Build(std::string const& text)
{
    // Counted before the wait, so a test can see that a build has begun while it is still held up.
    ++builds;
    if (buildsMayEnd.valid())
        buildsMayEnd.wait();
    auto program = m_device->Build(text);
    // A failed build stays null instead of being wrapped.
    return program ? std::make_unique<SwitchedProgram>(std::move(program), *this) : nullptr;
}

KernelCounts RunOn(std::shared_ptr<HardwareDevice> const& device, std::function<void()> const& work)
{
    KernelCounts const before{Hardware::GetExecutedKernels(), Hardware::GetFailedKernels()};
    HardwareDeviceSession const session(device);
    work();
    // Differences, as the counters keep running: from 10 to 12 executed kernels gives 2.
    return {Hardware::GetExecutedKernels() - before.run, Hardware::GetFailedKernels() - before.declined};
}

void BuildKernels(std::shared_ptr<HardwareDevice> const& device, std::function<void()> const& work)
{
    RunOn(device, work);
    WaitForKernelBuilds();
}

} // namespace Testing
