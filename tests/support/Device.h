#pragma once

#include "platform/raster/Hardware.h"

#include <atomic>
#include <functional>
#include <future>
#include <ostream>

/// Running pixel work on the real OpenCL device.
namespace Testing {

/// Points the driver, in this process and its children, at the build tree's cache of compiled kernels.
void PrepareDeviceEnvironment();

/// The OpenCL device, with faults that can be switched on. Without one the constructor throws, so the test fails.
class TestDevice : public Raster::HardwareDevice
{
public:
    TestDevice();

    Raster::HardwareKernelLanguage GetKernelLanguage() const override { return language; }
    std::shared_ptr<Raster::HardwareBuffer> CreateBuffer(int width, int height, int pixelSize) override;
    std::unique_ptr<Raster::HardwareProgram> Build(std::string const& text) override;
    bool IsBroken() override { return brokenReports-- > 0 || m_device->IsBroken(); }

    Raster::HardwareKernelLanguage language = Raster::HardwareKernelLanguage::Macros;
    bool hasRoom = true;
    bool launches = true;
    int brokenReports = 0; ///< How often it is still to say that it is broken.
    std::atomic<int> builds = 0;
    /// When set, builds wait for it, so that a test can see what happens while a kernel is being built.
    std::shared_future<void> buildsMayEnd;
    /// Put into a free slot of every launch's prolongation, so that a test can see when the prolongation ends.
    std::shared_ptr<void const> probe;

private:
    std::shared_ptr<Raster::HardwareDevice> m_device;
};

/// The fall-back gives the right pixels too, so a test of kernels has to look at these.
struct KernelCounts
{
    std::uint64_t run = 0;
    std::uint64_t declined = 0;

    bool operator==(KernelCounts const&) const = default;
    friend std::ostream& operator<<(std::ostream& out, KernelCounts const& counts)
    {
        return out << counts.run << " run, " << counts.declined << " declined";
    }
};

inline constexpr KernelCounts OneKernel{.run = 1};
inline constexpr KernelCounts OneDecline{.declined = 1};

KernelCounts RunOn(std::shared_ptr<Raster::HardwareDevice> const& device, std::function<void()> const& work);

/// Runs the work on the device and waits for the builds that it started, so that the kernels are there for the
/// next run. The first run of a kernel declines, and the CPU does it.
void BuildKernels(std::shared_ptr<Raster::HardwareDevice> const& device, std::function<void()> const& work);

} // namespace Testing
