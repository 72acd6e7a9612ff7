#pragma once

/// The driver's work that goes on off the caller's threads: builds, and kernels until they have ended. The driver tears
/// itself down when the process ends, which must not happen beneath that work, so the end waits for it.
namespace Raster::DriverWork {

/// Counts a kernel from just before its launch to its end. False, counting nothing, once the process ends: the end
/// waits for the kernels that are counted, and must not wait for ever for new ones.
bool KernelStarting();
void KernelEnded();

/// Counts any other call into the driver while it runs, as a kernel is counted.
class Call
{
public:
    Call() : m_counted(KernelStarting()) {}
    ~Call()
    {
        if (m_counted)
            KernelEnded();
    }
    Call(Call const&) = delete;
    Call& operator=(Call const&) = delete;

    /// False once the process ends: the call is not to be made.
    explicit operator bool() const { return m_counted; }

private:
    bool m_counted;
};

/// What the end waits for last, when nothing more is started: the work that the driver does of its own on what it
/// was given, which a driver registers once.
void SetFinish(void (*finish)());

/// Puts the wait at the end of the process before the handlers registered so far, the driver's among them. Each
/// build, and a program's first kernel, may register handlers of the driver's own.
void WaitBeforeEarlierHandlers();

} // namespace Raster::DriverWork
