#pragma once

#include "platform/raster/KernelLanguage.h"
#include "platform/raster/PixelRect.h"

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
};

/// A compiled kernel.
class CORVANE_API HardwareProgram
{
public:
    virtual ~HardwareProgram() = default;

    /// Returns when every pixel is done, or false when the kernel did not run.
    virtual bool Launch(KernelArguments const& arguments) = 0;
};

/// Something that compiles and runs kernels, with the programs that it has compiled so far. Any thread may use it.
class CORVANE_API HardwareDevice
{
public:
    virtual ~HardwareDevice() = default;

    virtual HardwareKernelLanguage GetKernelLanguage() const = 0;
    /// Null when there is no room. The pixels are undefined.
    virtual std::shared_ptr<HardwareBuffer> CreateBuffer(int width, int height, int pixelSize) = 0;
    /// Null when the text doesn't compile; the compiler's log is traced.
    virtual std::unique_ptr<HardwareProgram> Build(std::string const& text) = 0;
    /// Whether the device cannot finish its work at present, so that results may be missing.
    virtual bool IsBroken() = 0;

    /// Builds each text once, also one that fails.
    HardwareProgram* GetProgram(std::string const& text);
    bool HasFailedToBuild(std::string const& text);

    /// Stands in for the inputs that a kernel doesn't read. Null on failure.
    std::shared_ptr<HardwareBuffer> GetIdentityBuffer();

    /// To be held from the first upload for a kernel until its result has been noted.
    std::unique_lock<Kernel::CriticalSection> GetRetainHardwareBufferSemaphoreGuard()
    {
        return std::unique_lock(m_retainLock);
    }

private:
    Kernel::CriticalSection m_retainLock;
    Kernel::CriticalSection m_lock; ///< Guards the members below.
    std::map<std::string, std::unique_ptr<HardwareProgram>> m_programs;
    std::shared_ptr<HardwareBuffer> m_identityBuffer;
};

/// The first OpenCL GPU, or else any OpenCL device, or null. Nothing of a driver is loaded before this is called.
CORVANE_API std::shared_ptr<HardwareDevice> OpenOpenCLDevice();

} // namespace Raster
